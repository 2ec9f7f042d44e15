// Stands in for the new program in installer tests: when started, it appends a line to the
// file named by RESTBEACON_PROBE_MARKER, so a test can see that it was relaunched.
#include <cstdlib>
#include <fstream>

int main(int, char* argv[])
{
    if (const char* marker = std::getenv("RESTBEACON_PROBE_MARKER")) {
        std::ofstream out(marker, std::ios::app);
        out << "relaunched " << argv[0] << '\n';
    }
    return 0;
}
