/*
 * Ends the process with status 0, and counts a QuitProgram exception as success too.
 */
#include "console/quit.h"

int main() {
    try {
        return 0;
    } catch (const quorb::QuitProgram&) {
        return 0;
    }
}
