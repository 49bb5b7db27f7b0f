// The smallest C++ program that prints one line: the yardstick for the game's peak memory.
#include <iostream>

int main()
{
    std::cout << "one line" << std::endl;
}
