#include "imaging/jpegmemoryguard.h"

#include <jerror.h>

#include <cstring>

namespace vuk {

namespace {

// libjpeg-turbo aligns every object to 32 bytes and each row of samples to 64, and puts a
// header before each large block.
constexpr qint64 ObjectOverhead = 64;

qint64 roundUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

qint64 sampleArrayBytes(JDIMENSION samplesPerRow, JDIMENSION rows)
{
    return qint64(rows) * (qint64(sizeof(JSAMPROW)) + roundUp(samplesPerRow, 64)) +
           2 * ObjectOverhead;
}

qint64 blockArrayBytes(JDIMENSION blocksPerRow, JDIMENSION rows)
{
    return qint64(rows) *
               (qint64(sizeof(JBLOCKROW)) + qint64(blocksPerRow) * qint64(sizeof(JBLOCK))) +
           2 * ObjectOverhead;
}

} // namespace

// One whole-image coefficient array: its rows, laid out one after the other in the
// guard's blocks, and how far they are ready to be read (zeroed, or written).
struct JpegMemoryGuard::BlockArray
{
    JBLOCKARRAY rows = nullptr; // null until realized
    JDIMENSION rowCount = 0;
    JDIMENSION blocksPerRow = 0;
    JDIMENSION maxAccess = 0;
    JDIMENSION ready = 0;
    bool preZero = false;
    bool zeroed = false; // the memory holds zeros as the kernel gave it
};

// The callbacks run inside libjpeg and may end in a longjmp: they hold nothing with a
// destructor.

void JpegMemoryGuard::install(j_common_ptr info)
{
    jpeg_memory_mgr &mem = *info->mem;
    m_library = mem;
    info->client_data = this;
    mem.alloc_small = allocSmall;
    mem.alloc_large = allocLarge;
    mem.alloc_sarray = allocSarray;
    mem.alloc_barray = allocBarray;
    mem.request_virt_sarray = requestVirtSarray;
    mem.request_virt_barray = requestVirtBarray;
    mem.realize_virt_arrays = realizeVirtArrays;
    mem.access_virt_barray = accessVirtBarray;
    mem.free_pool = freePool;
}

JpegMemoryGuard &JpegMemoryGuard::of(j_common_ptr info)
{
    return *static_cast<JpegMemoryGuard *>(info->client_data);
}

void JpegMemoryGuard::take(j_common_ptr info, qint64 bytes)
{
    if (bytes > m_limit - m_used)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    m_used += bytes;
}

void *JpegMemoryGuard::allocSmall(j_common_ptr info, int pool, size_t bytes)
{
    JpegMemoryGuard &guard = of(info);
    guard.take(info, qint64(bytes) + ObjectOverhead);
    return guard.m_library.alloc_small(info, pool, bytes);
}

void *JpegMemoryGuard::allocLarge(j_common_ptr info, int pool, size_t bytes)
{
    JpegMemoryGuard &guard = of(info);
    guard.take(info, qint64(bytes) + ObjectOverhead);
    return guard.m_library.alloc_large(info, pool, bytes);
}

JSAMPARRAY JpegMemoryGuard::allocSarray(j_common_ptr info, int pool, JDIMENSION samplesPerRow,
                                        JDIMENSION rows)
{
    JpegMemoryGuard &guard = of(info);
    guard.take(info, sampleArrayBytes(samplesPerRow, rows));
    return guard.m_library.alloc_sarray(info, pool, samplesPerRow, rows);
}

JBLOCKARRAY JpegMemoryGuard::allocBarray(j_common_ptr info, int pool, JDIMENSION blocksPerRow,
                                         JDIMENSION rows)
{
    JpegMemoryGuard &guard = of(info);
    guard.take(info, blockArrayBytes(blocksPerRow, rows));
    return guard.m_library.alloc_barray(info, pool, blocksPerRow, rows);
}

jvirt_sarray_ptr JpegMemoryGuard::requestVirtSarray(j_common_ptr info, int pool, boolean preZero,
                                                    JDIMENSION samplesPerRow, JDIMENSION rows,
                                                    JDIMENSION maxAccess)
{
    JpegMemoryGuard &guard = of(info);
    guard.m_requested += sampleArrayBytes(samplesPerRow, rows) + ObjectOverhead;
    return guard.m_library.request_virt_sarray(info, pool, preZero, samplesPerRow, rows, maxAccess);
}

// Counted as libjpeg's own array of the same shape would be: its row pointers and blocks,
// and the headers of the two.
jvirt_barray_ptr JpegMemoryGuard::requestVirtBarray(j_common_ptr info, int pool, boolean preZero,
                                                    JDIMENSION blocksPerRow, JDIMENSION rows,
                                                    JDIMENSION maxAccess)
{
    JpegMemoryGuard &guard = of(info);
    if (guard.m_blockArrayCount == MAX_COMPONENTS || rows == 0 || blocksPerRow == 0)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    guard.m_requested += blockArrayBytes(blocksPerRow, rows) + ObjectOverhead;
    auto *array =
        static_cast<BlockArray *>(guard.m_library.alloc_small(info, pool, sizeof(BlockArray)));
    *array = BlockArray();
    array->rowCount = rows;
    array->blocksPerRow = blocksPerRow;
    array->maxAccess = maxAccess;
    array->preZero = preZero;
    guard.m_blockArrays[guard.m_blockArrayCount++] = array;
    return reinterpret_cast<jvirt_barray_ptr>(array);
}

// The arrays are allocated whole here, before the first scan is read.
void JpegMemoryGuard::realizeVirtArrays(j_common_ptr info)
{
    JpegMemoryGuard &guard = of(info);
    guard.take(info, guard.m_requested);
    guard.m_requested = 0;
    guard.layOutBlockArrays(info);
    guard.m_library.realize_virt_arrays(info);
}

void JpegMemoryGuard::layOutBlockArrays(j_common_ptr info)
{
    size_t total = 0;
    int unrealized = 0;
    for (int i = 0; i < m_blockArrayCount; ++i) {
        const BlockArray &a = *m_blockArrays[i];
        if (!a.rows) {
            total += size_t(a.rowCount) * a.blocksPerRow * sizeof(JBLOCK);
            ++unrealized;
        }
    }
    if (unrealized == 0)
        return;
    unsigned char *memory = nullptr;
    bool zeroed = false;
    if (!m_blocks->provide(total, memory, zeroed))
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    for (int i = 0; i < m_blockArrayCount; ++i) {
        BlockArray &a = *m_blockArrays[i];
        if (a.rows)
            continue;
        // The row pointers were counted with the array.
        a.rows = static_cast<JBLOCKARRAY>(
            m_library.alloc_large(info, JPOOL_IMAGE, size_t(a.rowCount) * sizeof(JBLOCKROW)));
        for (JDIMENSION r = 0; r < a.rowCount; ++r) {
            a.rows[r] = reinterpret_cast<JBLOCKROW>(memory);
            memory += size_t(a.blocksPerRow) * sizeof(JBLOCK);
        }
        a.zeroed = zeroed;
    }
}

// As libjpeg's own arrays behave: rows that were never written read as zeros in a
// pre-zeroed array and are an error in any other, and no writer skips rows ahead of those
// written. Zeroing row by row as the scans first reach them keeps each row in the cache
// for the scan that writes it.
JBLOCKARRAY JpegMemoryGuard::accessVirtBarray(j_common_ptr info, jvirt_barray_ptr array,
                                              JDIMENSION startRow, JDIMENSION rows,
                                              boolean writable)
{
    BlockArray &a = *reinterpret_cast<BlockArray *>(array);
    const JDIMENSION end = startRow + rows;
    if (!a.rows || end > a.rowCount || end < startRow || rows > a.maxAccess)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    if (end > a.ready) {
        if (writable && startRow > a.ready)
            ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
        if (a.preZero) {
            if (!a.zeroed)
                for (JDIMENSION r = a.ready; r < end; ++r)
                    std::memset(a.rows[r], 0, size_t(a.blocksPerRow) * sizeof(JBLOCK));
        } else if (!writable) {
            ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
        }
        a.ready = end;
    }
    return a.rows + startRow;
}

// The image's pool holds the arrays' descriptions; the memory stays with the blocks.
void JpegMemoryGuard::freePool(j_common_ptr info, int pool)
{
    JpegMemoryGuard &guard = of(info);
    if (pool == JPOOL_IMAGE)
        guard.m_blockArrayCount = 0;
    guard.m_library.free_pool(info, pool);
}

} // namespace vuk
