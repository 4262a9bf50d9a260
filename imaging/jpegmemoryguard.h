#pragma once

#include "imaging/jpegblocks.h"

#include <QtGlobal>

#include <cstdio>

#include <jpeglib.h>

namespace vuk {

// Counts what one libjpeg decompression allocates and fails, with libjpeg's own
// out-of-memory error, any allocation that would take it past a limit, so that no decode
// holds more than it planned for, whatever its file claims. It sits in front of the
// memory manager's entry points, through which every module of libjpeg allocates. Memory
// is counted as taken until the decompression ends.
//
// The whole-image coefficient arrays (72 MB for 24 megapixels at 4:2:0) are the guard's
// own: counted when they are requested, checked before they are realized, and laid out
// in one JpegBlocks, which a caller may keep for the next decode. Their rows are zeroed
// as they are first reached, unless the memory is still as the kernel gave it.
class JpegMemoryGuard
{
public:
    // Takes over the memory manager of `info`, right after jpeg_create_decompress, and
    // sets info->client_data to this guard, which must outlive the decompression.
    void install(j_common_ptr info);

    void setLimit(qint64 bytes) { m_limit = bytes; }
    qint64 limit() const { return m_limit; }
    // Taken so far, libjpeg's rounding and headers included.
    qint64 used() const { return m_used; }
    // Where the coefficient arrays are laid out; the guard's own when none is set. Before
    // install(); `blocks` must outlive the decompression.
    void setBlocks(JpegBlocks *blocks) { m_blocks = blocks ? blocks : &m_ownBlocks; }

private:
    struct BlockArray;

    static JpegMemoryGuard &of(j_common_ptr info);
    // Counts `bytes`, or fails the decompression when they do not fit the limit.
    void take(j_common_ptr info, qint64 bytes);

    static void *allocSmall(j_common_ptr info, int pool, size_t bytes);
    static void *allocLarge(j_common_ptr info, int pool, size_t bytes);
    static JSAMPARRAY allocSarray(j_common_ptr info, int pool, JDIMENSION samplesPerRow,
                                  JDIMENSION rows);
    static JBLOCKARRAY allocBarray(j_common_ptr info, int pool, JDIMENSION blocksPerRow,
                                   JDIMENSION rows);
    static jvirt_sarray_ptr requestVirtSarray(j_common_ptr info, int pool, boolean preZero,
                                              JDIMENSION samplesPerRow, JDIMENSION rows,
                                              JDIMENSION maxAccess);
    static jvirt_barray_ptr requestVirtBarray(j_common_ptr info, int pool, boolean preZero,
                                              JDIMENSION blocksPerRow, JDIMENSION rows,
                                              JDIMENSION maxAccess);
    static void realizeVirtArrays(j_common_ptr info);
    static JBLOCKARRAY accessVirtBarray(j_common_ptr info, jvirt_barray_ptr array,
                                        JDIMENSION startRow, JDIMENSION rows, boolean writable);
    static void freePool(j_common_ptr info, int pool);

    void layOutBlockArrays(j_common_ptr info);

    jpeg_memory_mgr m_library{}; // libjpeg's own entry points
    qint64 m_limit = 0;
    qint64 m_used = 0;
    qint64 m_requested = 0; // whole-image arrays requested, not yet realized
    // The coefficient arrays of the image being decoded, at most one per component.
    BlockArray *m_blockArrays[MAX_COMPONENTS]{};
    int m_blockArrayCount = 0;
    JpegBlocks m_ownBlocks;
    JpegBlocks *m_blocks = &m_ownBlocks;
};

} // namespace vuk
