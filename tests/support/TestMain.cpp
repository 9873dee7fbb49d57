/*
 * Restricts library loading, keeps libcurl ready for the whole run, then either plays a child role
 * or runs the gtest suite.
 */
#include "support/ChildRole.h"
#include "support/HttpLibrary.h"

#include "platform/SystemLibraries.h"

#include <gmock/gmock.h>

#include <cstdio>

int main(int argc, char** argv) {
    // As the program does: system libraries from the system folder only.
    platform::LoadLibrariesFromSystemFolderOnly();
    const testsupport::HttpLibrary http;
    if (!http.Ready()) {
        std::fputs("libcurl could not be initialised\n", stderr);
        return 1;
    }
    int exitCode = 0;
    // A process started for a child role runs only that role and returns its code, without parsing
    // test flags.
    if (testsupport::RunChildRoleFromEnvironment(exitCode)) return exitCode;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
