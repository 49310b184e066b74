// Times Grinlet's own PNG reader on the picture strips it ships: reading one strip into palette indices (or, for the
// large set's truecolour strip, into its colours), as the program does at start for the window's DPI and for the large
// set. Each strip is read RUNS times (after one read that is not counted).
//   decode.exe RUNS STRIP.png [STRIP.png...]
// Prints one line per strip: "decode NAME BYTES MEDIAN_MS MIN_MS MAX_MS".
#include "Measure.h"
#include "PalettePng.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

double NowMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: decode.exe RUNS STRIP.png [STRIP.png...]\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    for (int i = 2; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::wstring name = argv[i];
        name = name.substr(name.find_last_of(L"\\/") + 1);
        // The colour type, in the header right after the signature: 2 for truecolour.
        const bool truecolour = bytes.size() > 25 && bytes[25] == 2;
        const auto read = [&] {
            return truecolour ? png::ReadTruecolourPng(bytes).pixels.size() : png::ReadPalettePng(bytes).pixels.size();
        };
        try {
            std::vector<double> times;
            std::size_t pixels = read();
            for (int run = 0; run < runs; ++run) {
                const double start = NowMs();
                pixels += read();
                times.push_back(NowMs() - start);
            }
            const auto [least, most] = std::minmax_element(times.begin(), times.end());
            std::printf("decode %ls %zu %.3f %.3f %.3f\n", name.c_str(), bytes.size(), Median(times), *least, *most);
            if (pixels == 0) return 1;  // the reads' results are used, so none is left out
        } catch (const png::FormatError& error) {
            std::printf("error %ls %s\n", name.c_str(), error.what());
            return 1;
        }
    }
    return 0;
}
