// Every test program reads the programs' English texts, whatever language the person or
// the machine running the tests has chosen, unless the test asks for one language through
// PELTWRIGHT_TEST_LANGUAGE ("de", "ru"). The programs a test starts inherit the choice.
// The programs built for Windows are the Qt-free ones, which have no translations.
#ifndef _WIN32
#include <cstdlib>

namespace {

struct TestLanguage
{
    TestLanguage()
    {
        ::unsetenv("LC_ALL");
        const char* wanted = std::getenv("PELTWRIGHT_TEST_LANGUAGE");
        if (wanted && *wanted) {
            ::setenv("LANGUAGE", wanted, 1);
            ::unsetenv("LC_MESSAGES");
            ::setenv("LANG", "C.UTF-8", 1);
        } else {
            // The C locale for messages: English, and LANGUAGE is not read.
            ::unsetenv("LANGUAGE");
            ::setenv("LC_MESSAGES", "C", 1);
        }
    }
};

const TestLanguage testLanguage;

}  // namespace
#endif
