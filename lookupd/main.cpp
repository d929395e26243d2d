// brindle-lookupd: the lookup service as an HTTP server for a whole office.
#include <string>
#include <vector>

#include "lookupd/daemon.h"

int main(int argc, char** argv) {
    return lookupd::RunDaemon(std::vector<std::string>(argv + 1, argv + argc));
}
