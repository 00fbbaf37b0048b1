// Writes the bytes a first start of the program writes to config.json on
// this platform, so the installer's test can compare them with the file
// the installed program made.
#include "config_manager.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: default_config_file OUTPUT\n");
        return 2;
    }
    std::ofstream output(argv[1], std::ios::binary);
    output << format_config(make_default_config(), platform_line_break());
    return output ? 0 : 1;
}
