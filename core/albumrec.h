#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace vuk {

// The album on screen, apart from the thumbnails themselves (those live in the sheet).
// Entries 0 .. ImgCount-1 are the album; later entries keep whatever an earlier, larger
// album left there and are saved and read back like the rest.
struct AlbumRec
{
    static constexpr int Capacity = 100;

    std::array<QString, Capacity> FileName;
    // ImgSize[i][0] is the width, ImgSize[i][1] the height of image i.
    std::array<std::array<int16_t, 2>, Capacity> ImgSize{};
    std::array<QString, Capacity> FilePath;
    int16_t ImgCount = 0;

    bool operator==(const AlbumRec &) const = default;
};

} // namespace vuk
