// libFuzzer target for the BMP loader and the copy of its picture into a skin.
#include "picturefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckPictureFile(data, size);
    return 0;
}
