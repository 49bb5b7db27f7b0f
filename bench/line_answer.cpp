// Answers every line typed in the terminal's own line mode: the yardstick for a typed line
// reaching a program and being answered.
#include <iostream>
#include <string>

int main()
{
    std::string line;
    for (long answer = 1; std::getline(std::cin, line); ++answer) {
        std::cout << "answer " << answer << std::endl;
    }
}
