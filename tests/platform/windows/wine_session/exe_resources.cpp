// Reads kestro.exe's resources back from the built file through the Windows API, as Explorer and
// the program loader read them, and says whether they are what the build put in: the version
// information with the project's version, the icon (an image of the page icon's size) and the
// manifest with the UTF-8 code page, long paths and Windows 10 and 11.
//
//   kestro_exe_resources KESTRO.EXE VERSION ICON_SIDE

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::wstring wide(const char* text)
{
    std::wstring units;
    for (const char* c = text; *c != '\0'; ++c) {
        units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
    return units;
}

int failed(const char* what)
{
    std::fprintf(stderr, "kestro_exe_resources: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KESTRO.EXE VERSION ICON_SIDE\n", argv[0]);
        return 2;
    }
    const std::wstring exe = wide(argv[1]);
    const std::string version = argv[2];
    const int side = std::atoi(argv[3]);

    // The version: the fixed part's numbers and the texts' ProductVersion.
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    if (info.empty() || GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) == 0) {
        return failed("no version information");
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) == 0 || fixed == nullptr) {
        return failed("no fixed version information");
    }
    const std::string numbers =
        std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
    if (numbers != version + ".0" || fixed->dwFileType != VFT_APP) {
        return failed(("the file version is " + numbers).c_str());
    }
    wchar_t* product = nullptr;
    if (VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&product),
                       &length) == 0 ||
        product == nullptr || std::wstring(product) != wide(version.c_str())) {
        return failed("no ProductVersion of the project's version");
    }

    const HMODULE module =
        LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        return failed("cannot open the file's resources");
    }
    // The icon, as Explorer loads it, at the image's own size.
    const auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, 0));
    ICONINFO parts{};
    BITMAP image{};
    if (icon == nullptr || GetIconInfo(icon, &parts) == 0 ||
        GetObjectW(parts.hbmColor != nullptr ? parts.hbmColor : parts.hbmMask, sizeof image, &image) == 0) {
        return failed("no icon");
    }
    if (image.bmWidth != side || image.bmHeight != side) {
        return failed(("the icon is " + std::to_string(image.bmWidth) + "x" + std::to_string(image.bmHeight)).c_str());
    }

    // The manifest the loader reads (id 1).
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    if (loaded == nullptr) {
        return failed("no manifest");
    }
    const std::string manifest(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    for (const char* part : {">UTF-8</activeCodePage>", ">true</longPathAware>",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", "level=\"asInvoker\""}) {
        if (manifest.find(part) == std::string::npos) {
            return failed((std::string("the manifest lacks ") + part).c_str());
        }
    }
    std::printf("kestro_exe_resources: version %s, a %ldx%ld icon, a manifest with the UTF-8 code page\n",
                numbers.c_str(), image.bmWidth, image.bmHeight);
    return 0;
}
