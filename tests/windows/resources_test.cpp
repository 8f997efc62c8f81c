// The resources every Peltwright program on Windows carries (packaging/windows): the
// manifest's UTF-8 code page and long-path awareness, the version and the icon.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the version resource of the running test program itself, so the tests see what was really
// linked in. The result is the raw block that VerQueryValueW searches, or an empty vector when
// either call fails.
std::vector<BYTE> VersionInfo()
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(self, &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !::GetFileVersionInfoW(self, 0, size, info.data()))
        info.clear();
    return info;
}

std::wstring VersionText(const std::vector<BYTE>& info, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0)
        return L"<none>";
    // For a string the length counts the closing zero: "Peltwright" is reported as 11, and 10
    // characters are kept.
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

// Turns each char into one wide character, which is right for ASCII text such as a version number
// and not for UTF-8 in general.
std::wstring Wide(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// The ANSI code page is UTF-8: narrow calls and the C library take UTF-8 names.
TEST(Manifest, CodePageIsUtf8)
{
    EXPECT_EQ(::GetACP(), 65001u);
    const char name[] = u8"Größe スキン Скин";
    wchar_t wide[64] = {};
    // The length -1 takes the closing zero along, so `wide` is a terminated string for the
    // comparison below.
    ASSERT_GT(::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, wide, 64), 0);
    EXPECT_EQ(std::wstring(wide), L"Größe スキン Скин");
}

TEST(Manifest, IsCompiledIn)
{
    const HRSRC manifest = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    const HGLOBAL loaded = ::LoadResource(nullptr, manifest);
    const char* text = static_cast<const char*>(::LockResource(loaded));
    // A resource has no closing zero, so its length must come from SizeofResource.
    const std::string xml(text, ::SizeofResource(nullptr, manifest));
    EXPECT_NE(xml.find("<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<"),
              std::string::npos);
    EXPECT_NE(xml.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<"),
              std::string::npos);
}

// The version resource says the project's version, in numbers and in words.
TEST(VersionResource, IsTheProjectsVersion)
{
    const std::vector<BYTE> info = VersionInfo();
    ASSERT_FALSE(info.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // `fixed` points into `info`, which must outlive it.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each 32-bit half holds two 16-bit parts: version 1.2.3 is 0x00010002 and 0x00030000, and the
    // fourth part is expected to be 0.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, PELTWRIGHT_VERSION);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(VersionText(info, L"FileVersion"), Wide(PELTWRIGHT_VERSION));
    EXPECT_EQ(VersionText(info, L"ProductVersion"), Wide(PELTWRIGHT_VERSION));
    EXPECT_EQ(VersionText(info, L"ProductName"), L"Peltwright");
    EXPECT_EQ(VersionText(info, L"OriginalFilename"), L"windows_tests.exe");
}

// The program's icon, which Explorer shows for it: every image of peltwright.ico, byte for
// byte, in the program's icon group.
TEST(IconResource, IsPeltwrightIco)
{
    std::ifstream in(PELTWRIGHT_ICON, std::ios::binary);
    const std::string ico{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(ico.size(), 6u);
    // Reads a little-endian number from its last byte down: the bytes 10 01 give 0x0110, 272. The
    // cast keeps a byte of 0x80 or more from being extended as a negative char.
    const auto number = [](const char* at, int bytes) {
        unsigned value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(at[i]);
        return value;
    };
    const unsigned count = number(ico.data() + 4, 2);
    ASSERT_GT(count, 0u);

    const HRSRC groupResource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(groupResource, nullptr);
    const char* group = static_cast<const char*>(::LockResource(::LoadResource(nullptr, groupResource)));
    ASSERT_EQ(number(group + 4, 2), count);
    for (unsigned i = 0; i < count; ++i) {
        // The file's entry has the image's offset where the group's has its resource id.
        const char* fileEntry = ico.data() + 6 + 16 * i;
        // Both tables start after a 6-byte header, but their entries are 16 and 14 bytes long:
        // image 2 is at 38 in the file and at 34 in the group.
        const char* groupEntry = group + 6 + 14 * i;
        EXPECT_EQ(std::string(groupEntry, 12), std::string(fileEntry, 12)) << "image " << i;
        const unsigned id = number(groupEntry + 12, 2);
        const HRSRC image = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_NE(image, nullptr) << "image " << i;
        const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, image)));
        const unsigned size = number(fileEntry + 8, 4);
        const unsigned offset = number(fileEntry + 12, 4);
        ASSERT_EQ(::SizeofResource(nullptr, image), size) << "image " << i;
        // substr would throw for an offset past the file's end and quietly shorten a piece that
        // runs over it.
        ASSERT_LE(offset + size, ico.size());
        EXPECT_EQ(std::string(bytes, size), ico.substr(offset, size)) << "image " << i;
    }
}

}  // namespace
