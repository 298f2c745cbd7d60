// Writes the memo's default background picture, grp/back.bmp: a calm,
// warm paper with soft mottling and faint fibres. The memo tiles the picture,
// so every pattern here wraps around its edges and the tiles meet without seams.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 128;

// A small deterministic generator, so every build writes the same bytes.
struct Random {
    std::uint32_t state = 0x2545F491u;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return (next() & 0xFFFFFF) / double(0x1000000); }
};

// Value noise on a lattice of cells × cells points that wraps at the picture's edges.
std::vector<double> wrappingNoise(Random& rnd, int cells) {
    std::vector<double> lattice(size_t(cells * cells));
    for (double& v : lattice)
        v = rnd.unit();
    std::vector<double> out(size_t(kSize * kSize));
    const double step = double(kSize) / cells;
    auto at = [&](int x, int y) {
        return lattice[size_t(((y + cells) % cells) * cells + (x + cells) % cells)];
    };
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double fx = x / step, fy = y / step;
            const int x0 = int(fx), y0 = int(fy);
            const double tx = smooth(fx - x0), ty = smooth(fy - y0);
            const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
            const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
            out[size_t(y * kSize + x)] = top * (1 - ty) + bottom * ty;
        }
    }
    return out;
}

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t((v >> (8 * i)) & 0xFF));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: rupa-make-back-bmp OUTPUT.bmp\n", stderr);
        return 2;
    }
    Random rnd;
    const std::vector<double> coarse = wrappingNoise(rnd, 4);
    const std::vector<double> medium = wrappingNoise(rnd, 16);
    const std::vector<double> fine = wrappingNoise(rnd, 64);
    std::vector<double> shade(size_t(kSize * kSize));
    for (size_t i = 0; i < shade.size(); ++i)
        shade[i] = (coarse[i] - 0.5) * 7 + (medium[i] - 0.5) * 5 + (fine[i] - 0.5) * 4;
    // Fibres: short, slightly curved strokes, a little lighter or darker than the paper.
    for (int f = 0; f < 90; ++f) {
        double x = rnd.unit() * kSize, y = rnd.unit() * kSize;
        double angle = rnd.unit() * 2 * M_PI;
        const int length = 6 + int(rnd.unit() * 18);
        const double tone = (rnd.unit() < 0.5 ? -1 : 1) * (2 + rnd.unit() * 3);
        for (int s = 0; s < length; ++s) {
            const int px = (int(std::floor(x)) % kSize + kSize) % kSize;
            const int py = (int(std::floor(y)) % kSize + kSize) % kSize;
            shade[size_t(py * kSize + px)] += tone;
            angle += (rnd.unit() - 0.5) * 0.3;
            x += std::cos(angle);
            y += std::sin(angle);
        }
    }
    const std::array<double, 3> paper{249, 245, 234}; // red, green, blue of the paper
    const int rowBytes = kSize * 3;                   // a multiple of 4 already
    std::vector<std::uint8_t> bmp;
    bmp.push_back('B');
    bmp.push_back('M');
    put32(bmp, std::uint32_t(54 + rowBytes * kSize));
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, kSize);
    put32(bmp, kSize);
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, std::uint32_t(rowBytes * kSize));
    put32(bmp, 3780); // 96 dpi
    put32(bmp, 3780);
    put32(bmp, 0);
    put32(bmp, 0);
    for (int y = kSize - 1; y >= 0; --y) { // bottom row first
        for (int x = 0; x < kSize; ++x) {
            const double s = shade[size_t(y * kSize + x)];
            for (int c = 2; c >= 0; --c) { // blue, green, red
                // Blue follows the shade a little less, so darker spots lean warm like old paper.
                const double v = paper[size_t(c)] + s * (c == 2 ? 0.8 : 1.0);
                bmp.push_back(std::uint8_t(std::lround(std::fmin(255, std::fmax(0, v)))));
            }
        }
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(bmp.data(), 1, bmp.size(), out) != bmp.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
