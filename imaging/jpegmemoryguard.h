#pragma once

#include <QtGlobal>

#include <cstdio>

#include <jpeglib.h>

namespace vuk {

// Counts what one libjpeg decompression allocates and fails, with libjpeg's own
// out-of-memory error, any allocation that would take it past a limit, so that no decode
// holds more than it planned for, whatever its file claims. It sits in front of the
// memory manager's entry points, through which every module of libjpeg allocates; the
// whole-image coefficient arrays are counted when they are requested and checked before
// they are realized. Memory is counted as taken until the decompression ends.
//
// Those arrays (72 MB for 24 megapixels at 4:2:0) are also given transparent huge pages:
// zeroing them page by page otherwise costs some 18,000 page faults a decode, which
// decodes on several threads of one process also contend for.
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

private:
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

    static void adviseHugePages(j_common_ptr info, jvirt_barray_ptr array, JDIMENSION blocksPerRow,
                                JDIMENSION rows);

    struct BlockArray
    {
        jvirt_barray_ptr array;
        JDIMENSION blocksPerRow;
        JDIMENSION rows;
    };

    jpeg_memory_mgr m_library{}; // libjpeg's own entry points
    qint64 m_limit = 0;
    qint64 m_used = 0;
    qint64 m_requested = 0; // whole-image arrays requested, not yet realized
    // The pre-zeroed block arrays requested, one per component at most.
    BlockArray m_blockArrays[MAX_COMPONENTS]{};
    int m_blockArrayCount = 0;
};

} // namespace vuk
