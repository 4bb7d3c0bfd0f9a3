// The one main() of every test executable: isolates the process from the real home, then
// creates the Qt application that GUI and web-engine tests need.
#include "platform/modules/WebEngineServices.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tivorel::test::isolateProcessEnvironment();
    // As the app does, for the tests that open the web engine's module.
    tivorel::prepareForWebEngine();
    QApplication application(argc, argv);
    tivorel::test::pinTestFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
