// The tool's text away from a console (a file, a pipe): the UTF-8 bytes as they are, not
// taken for a console's UTF-16. (A console cannot be had under wine without a display.)
#include "consoletext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(ConsoleText, ToAFileAsUtf8Bytes)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "peltwright-console-text.txt";
    const std::string text = u8"Größe スキン Скин\r\n\n";
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(WriteText(file, text).Failed());
    EXPECT_FALSE(WriteText(file, "").Failed());
    std::fclose(file);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    in.close();
    std::filesystem::remove(path);
}

TEST(ConsoleText, ToAStreamThatTakesNothing)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "peltwright-console-read.txt";
    std::ofstream(path) << "x";
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteText(file, u8"Größe").Failed());
    std::fclose(file);
    std::filesystem::remove(path);
}
