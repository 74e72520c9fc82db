#include "platform/thread_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/locale_charset.h"

namespace tessora {
namespace {

// The environment's locale holds on the thread that made the object, for as long as it lives,
// while the process stays on "C"; a locale the system lacks leaves the thread on the process's.
TEST(ThreadLocaleTest, EnvironmentLocaleHoldsOnItsThreadOnly) {
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old != nullptr ? old : "";
    std::setlocale(LC_ALL, "C");
    for (const auto& [environment, utf8] :
         {std::pair<const char*, bool>{"C.UTF-8", true}, {"xx_NOWHERE.UTF-8", false}}) {
        SCOPED_TRACE(environment);
        ASSERT_EQ(setenv("LC_ALL", environment, 1), 0);
        bool inside = !utf8;
        bool after = true;
        std::thread worker([&] {
            {
                const CEnvironmentLocale locale;
                inside = LocaleUsesUtf8();
            }
            after = LocaleUsesUtf8();
        });
        worker.join();
        EXPECT_EQ(inside, utf8);
        EXPECT_FALSE(after);
        EXPECT_FALSE(LocaleUsesUtf8());
    }
    if (old != nullptr)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tessora
