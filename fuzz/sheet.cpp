// The sheet's decoder: any bytes either fail with a reason or give a 400 x 1600 picture
// that writes and reads back as itself.

#include "files/sheetfile.h"
#include "fuzz/memoryfile.h"
#include "imaging/thumbnailsheet.h"

#include <cstddef>
#include <cstdint>

using namespace vuk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SheetDecode sheet = decodeSheetBmp(bytes);
    fuzz::require(sheet.ok() != sheet.image.isNull(), "a picture exactly when no error");
    if (!sheet.ok())
        return 0;
    fuzz::require(sheet.image.size() == QSize(ThumbnailSheet::Width, ThumbnailSheet::Height) &&
                      sheet.image.format() == QImage::Format_RGB32,
                  "a sheet's size and format");
    const SheetDecode again = decodeSheetBmp(encodeSheetBmp(sheet.image));
    fuzz::require(again.ok() && again.image == sheet.image, "the sheet written reads back");
    return 0;
}
