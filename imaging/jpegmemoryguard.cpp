#include "imaging/jpegmemoryguard.h"

#include <jerror.h>

#include <sys/mman.h>
#include <unistd.h>

namespace vuk {

namespace {

// libjpeg-turbo aligns every object to 32 bytes and each row of samples to 64, and puts a
// header before each large block.
constexpr qint64 ObjectOverhead = 64;
// An array smaller than a huge page cannot have one.
constexpr quintptr HugePageBytes = quintptr(2) << 20;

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

jvirt_barray_ptr JpegMemoryGuard::requestVirtBarray(j_common_ptr info, int pool, boolean preZero,
                                                    JDIMENSION blocksPerRow, JDIMENSION rows,
                                                    JDIMENSION maxAccess)
{
    JpegMemoryGuard &guard = of(info);
    guard.m_requested += blockArrayBytes(blocksPerRow, rows) + ObjectOverhead;
    jvirt_barray_ptr array =
        guard.m_library.request_virt_barray(info, pool, preZero, blocksPerRow, rows, maxAccess);
    if (preZero && rows > 0 && guard.m_blockArrayCount < MAX_COMPONENTS)
        guard.m_blockArrays[guard.m_blockArrayCount++] = {array, blocksPerRow, rows};
    return array;
}

// The arrays are allocated whole here, before the first scan is read, and zeroed as the
// scans first reach their rows.
void JpegMemoryGuard::realizeVirtArrays(j_common_ptr info)
{
    JpegMemoryGuard &guard = of(info);
    guard.take(info, guard.m_requested);
    guard.m_requested = 0;
    guard.m_library.realize_virt_arrays(info);
    for (int i = 0; i < guard.m_blockArrayCount; ++i) {
        const BlockArray &a = guard.m_blockArrays[i];
        adviseHugePages(info, a.array, a.blocksPerRow, a.rows);
    }
    guard.m_blockArrayCount = 0;
}

// libjpeg hands out rows of a realized array, not the array: its first and last rows
// are asked for (reading a pre-zeroed array only zeroes the rows read), and when they lie
// where one block of memory would put them, the pages between are advised. A hint only:
// where the kernel has no transparent huge pages the call fails and nothing changes.
void JpegMemoryGuard::adviseHugePages(j_common_ptr info, jvirt_barray_ptr array,
                                      JDIMENSION blocksPerRow, JDIMENSION rows)
{
    const JpegMemoryGuard &guard = of(info);
    const JBLOCKROW first = guard.m_library.access_virt_barray(info, array, 0, 1, FALSE)[0];
    const JBLOCKROW last = guard.m_library.access_virt_barray(info, array, rows - 1, 1, FALSE)[0];
    if (last != first + qptrdiff(rows - 1) * blocksPerRow)
        return;
    const auto begin = reinterpret_cast<quintptr>(first);
    const auto end = reinterpret_cast<quintptr>(last + blocksPerRow);
    const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr alignedBegin = (begin + page - 1) / page * page;
    const quintptr alignedEnd = end / page * page;
    if (alignedEnd > alignedBegin + HugePageBytes)
        ::madvise(reinterpret_cast<void *>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
}

} // namespace vuk
