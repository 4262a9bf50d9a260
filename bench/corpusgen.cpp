// Writes one photo-like test picture to standard output, as a binary PPM (for cjpeg) or a
// 24-bit BMP: soft colour fields, fractal texture, a few hard-edged shapes and fine grain,
// so that the JPEG encoder meets detail roughly like a camera's.
//   corpusgen SEED WIDTH HEIGHT ppm|bmp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Mixes a grid point and a seed into 32 bits. Unsigned arithmetic wraps, so equal input gives
// equal output and a seed always reproduces its picture.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 16 bits of the hash and scales them to 0 to 1, both ends included.
float lattice(uint32_t x, uint32_t y, uint32_t seed)
{
    return float(hash(x, y, seed) & 0xffff) / 65535.0f;
}

// Value noise on a grid of `cell` pixels, smoothly interpolated.
float valueNoise(int px, int py, int cell, uint32_t seed)
{
    // Splits the position into a grid square and a fraction within it: px 130 with cell 100 gives
    // gx 1 and fx 0.3, which the smoothing below turns into sx 0.216. `cell` must not be 0.
    const int gx = px / cell, gy = py / cell;
    const float fx = float(px % cell) / float(cell), fy = float(py % cell) / float(cell);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Neighbouring squares hash the same corner points, so the noise runs on across their borders
    // without a seam.
    const float a = lattice(gx, gy, seed), b = lattice(gx + 1, gy, seed);
    const float c = lattice(gx, gy + 1, seed), d = lattice(gx + 1, gy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// A disc of one flat colour, with its centre, radius and red, green and blue tone.
struct Shape
{
    int x, y, r;
    float tone[3];
};

struct Picture
{
    int width, height;
    uint32_t seed;
    std::vector<Shape> shapes;

    // Computes row y alone, from the seed and the shapes, so rows can be asked for in any order.
    // `rgb` must hold 3 * width bytes.
    void row(int y, uint8_t *rgb) const
    {
        // A sixth of the width, but at least 1, since valueNoise divides by it.
        const int scale = width / 6 > 0 ? width / 6 : 1;
        for (int x = 0; x < width; ++x) {
            float field[3];
            for (int c = 0; c < 3; ++c)
                field[c] = 0.15f + 0.7f * valueNoise(x, y, scale, seed * 7 + c);
            float texture = 0, weight = 0.5f;
            // Finer layers with falling weight: for width 600, scale is 100 and the cells are 12
            // and 4, weighted 0.5 and 0.3. A scale below 16 gets no texture.
            for (int cell = scale / 8; cell >= 2; cell /= 3) {
                texture += weight * (valueNoise(x, y, cell, seed + cell) - 0.5f);
                weight *= 0.6f;
            }
            // The first shape that contains the pixel wins, so earlier shapes lie over later ones.
            // The texture and grain still apply to its tone.
            for (const Shape &s : shapes) {
                const int dx = x - s.x, dy = y - s.y;
                if (dx * dx + dy * dy < s.r * s.r) {
                    for (int c = 0; c < 3; ++c)
                        field[c] = s.tone[c];
                    break;
                }
            }
            // Moves the tone by at most about 0.053 either way.
            const float grain = (float(hash(x, y, seed ^ 0x9e37u) & 0xff) - 127.5f) / 2400.0f;
            for (int c = 0; c < 3; ++c) {
                const float v = field[c] * (1.0f + 0.9f * texture) + grain;
                // Clamped before the conversion, as texture and grain can push the value outside 0
                // to 1.
                rgb[3 * x + c] = uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f));
            }
        }
    }
};

// Writes the low byte first, as BMP wants it, whatever the machine's own byte order.
void put16(std::FILE *out, uint32_t v)
{
    std::fputc(v & 0xff, out);
    std::fputc((v >> 8) & 0xff, out);
}

void put32(std::FILE *out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fputs("usage: corpusgen SEED WIDTH HEIGHT ppm|bmp\n", stderr);
        return 2;
    }
    Picture picture{std::atoi(argv[2]), std::atoi(argv[3]), uint32_t(std::atoi(argv[1])), {}};
    const bool bmp = std::strcmp(argv[4], "bmp") == 0;
    for (uint32_t i = 0; i < 12; ++i) {
        // One hash places the whole disc. With height 480 its radius is 12 plus 0 to 60; the + 1
        // in the divisor keeps it above 0 for heights under 8.
        const uint32_t h = hash(i, 1, picture.seed);
        picture.shapes.push_back({int(h % picture.width),
                                  int((h >> 8) % picture.height),
                                  int(picture.height / 40 + (h >> 16) % (picture.height / 8 + 1)),
                                  {lattice(i, 2, h), lattice(i, 3, h), lattice(i, 4, h)}});
    }
    std::FILE *out = stdout;
    std::vector<uint8_t> rgb(size_t(picture.width) * 3);
    // BMP rows are padded to a multiple of 4 bytes: width 101 needs 303 bytes and takes 304. The
    // padding in `line` stays 0.
    const size_t stride = (size_t(picture.width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> line(stride, 0);
    if (bmp) {
        const uint32_t imageBytes = uint32_t(stride * size_t(picture.height));
        std::fputs("BM", out);
        // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of
        // the pixels.
        put32(out, 54 + imageBytes);
        put32(out, 0);
        put32(out, 54);
        put32(out, 40);
        put32(out, picture.width);
        put32(out, picture.height);
        put16(out, 1);
        put16(out, 24);
        put32(out, 0);
        put32(out, imageBytes);
        put32(out, 2835);
        put32(out, 2835);
        put32(out, 0);
        put32(out, 0);
        // A positive height in the header means that the bottom row is stored first.
        for (int y = picture.height - 1; y >= 0; --y) {
            picture.row(y, rgb.data());
            for (int x = 0; x < picture.width; ++x) {
                // BMP stores blue, green, red.
                line[3 * x] = rgb[3 * x + 2];
                line[3 * x + 1] = rgb[3 * x + 1];
                line[3 * x + 2] = rgb[3 * x];
            }
            std::fwrite(line.data(), 1, stride, out);
        }
    } else {
        std::fprintf(out, "P6\n%d %d\n255\n", picture.width, picture.height);
        for (int y = 0; y < picture.height; ++y) {
            picture.row(y, rgb.data());
            std::fwrite(rgb.data(), 1, rgb.size(), out);
        }
    }
    return std::fflush(out) == 0 ? 0 : 1;
}
