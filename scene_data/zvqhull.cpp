// Convex hulls through the reentrant qhull. qhull writes every message into a memory stream, annotated
// with its message code; the messages are then logged one print at a time, the narrow-hull help
// replaced by one warning line and the error-print facet dumps reduced to their labels.
// qhull's error exit jumps back into RunQhull, which holds no C++ objects.
#include <libqhull_r/qhull_ra.h>

#include "scene_data/zvqhull.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// Receiving this code also closes any open error print before the warning is logged.
constexpr int kNarrowHullHelp = 7089;
constexpr int kErrorPrintFirst = 8135;  // "%s FACET:", "OTHER FACET:", "RIDGE:", "VERTEX:"
// Message indexes its suffix table by code minus kErrorPrintFirst, so the table must keep one
// entry per code in this order.
constexpr int kErrorPrintLast = 8138;
// Codes at or above this are output text; while an error print is open such text is dropped.
constexpr int kOutputCodes = MSG_OUTPUT;

// Serialises ConvexHull, since the qhull state and both flags below are shared.
std::mutex g_hull_mutex;
qhT g_qh;  // qhull's state, one hull at a time
// Copy of ConvexHull's report_messages, read by message_router.
bool g_report_messages = false;
// Reset to 0 at the start of each hull under the mutex.
int g_error_code = 0;

// From initialisation to the output check; returns qhull's exit code (0 when it succeeded).
int RunQhull(qhT* qh, int point_count, coordT* points, char* options, FILE* messages)
{
    // Clears the shared state, so nothing from the previous hull is carried into this run.
    qh_zero(qh, messages);
    // Errors and output share the one memory stream, so the router sees them in the order written.
    qh_initqhull_start(qh, stdin, messages, messages);
    // Returns 0 when called directly; a qhull error jumps back here with its nonzero exit code,
    // skipping the rest of the block.
    const int exit_code = setjmp(qh->errexit);
    if (exit_code == 0)
    {
        // Errors may only jump back once setjmp has armed errexit.
        qh->NOerrexit = False;
        qh_initflags(qh, options);
        // Every message gets its code in front, so the log can tell the messages apart.
        qh->ANNOTATEoutput = True;
        // Dimension 3; with ismalloc False qhull does not free the caller's points.
        qh_init_B(qh, points, point_count, 3, False);
        qh_qhull(qh);
        // A failed check jumps back like any other qhull error.
        qh_check_output(qh);
    }
    // Disarms the jump for whichever way setjmp returned, so later qhull calls such as freeing
    // never jump into this finished frame.
    qh->NOerrexit = True;
    return exit_code;
}

void ReleaseQhull(qhT* qh)
{
    qh->NOerrexit = True;
    qh_freeqhull(qh, !qh_ALL);
    int current_long = 0;
    int total_long = 0;
    // The counts of unfreed long memory are received but not checked.
    qh_memfreeshort(qh, &current_long, &total_long);
}

// Trailing space included; logged only when qhull's own messages are not reported.
const char* ExitText(int code)
{
    switch (code)
    {
    case qh_ERRinput:
        return "(input inconsistency) ";
    case qh_ERRsingular:
        return "(singular input data) ";
    case qh_ERRprec:
        return "(precision error) ";
    case qh_ERRmem:
        return "(insufficient memory) ";
    case qh_ERRqhull:
        return "(internal error) ";
    default:
        return "(unknown) ";
    }
}

// One print of qhull: at most 1023 characters as an information line.
void LogPrint(const char* text, size_t length)
{
    char line[1024];
    // Longer prints are cut to 1023 characters to leave room for the terminator.
    length = std::min<size_t>(length, sizeof(line) - 1);
    std::memcpy(line, text, length);
    line[length] = 0;
    zvlog::Print(false, "zvqhull", "%s", line);
}

// Length of a "[QHnnnn]" marker at text, 0 when there is none; code receives nnnn.
size_t MarkerAt(const char* text, size_t length, int& code)
{
    // The shortest marker is "[QH", one digit and "]", 5 characters.
    if (length < 5 || std::memcmp(text, "[QH", 3) != 0)
        return 0;
    size_t i = 3;
    int value = 0;
    // At most six digits are read; for "[QH7089]" i stops at 7 on ']', giving code 7089 and length
    // 8.
    while (i < length && i < 9 && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    // i == 3 means no digit followed "[QH".
    if (i == 3 || i >= length || text[i] != ']')
        return 0;
    code = value;
    return i + 1;
}

// Splits the stream into messages, each running from its marker to the next marker or the stream's
// end.
class message_router
{
public:
    // Routes the stream's text from the last call's end to its current end.
    void Route(const char* text, size_t size)
    {
        while (done_ < size)
        {
            const char* at = text + done_;
            const size_t left = size - done_;
            int code = -1;
            int next_code = -1;
            // Text with no marker at its start is routed with code -1.
            size_t end = MarkerAt(at, left, code);
            const size_t begin = end;
            // Advances one character at a time until the next marker begins.
            while (end < left && MarkerAt(at + end, left - end, next_code) == 0)
                ++end;
            Message(code, at + begin, end - begin);
            done_ += end;
        }
    }

private:
    void Message(int code, const char* text, size_t length)
    {
        if (code == kNarrowHullHelp)
        {
            in_error_print_ = false;
            zvlog::Print(true, "zvqhull", "precision warning. narrow hull!\n");
            return;
        }
        if (code >= kErrorPrintFirst && code <= kErrorPrintLast)
        {
            // One label per error print; the facet, ridge and vertex dumps are left out.
            if (!in_error_print_ && g_report_messages)
            {
                static const char* const kSuffixes[] = {" FACET:\n", " OTHER FACET:\n", " RIDGE:\n", " VERTEX:\n"};
                const char* suffix = kSuffixes[code - kErrorPrintFirst];
                const size_t suffix_length = std::strlen(suffix);
                size_t n = length;
                // Drops the code's suffix from the label when present, so " RIDGE:\n" is cut from
                // a code 8137 message ending in it.
                if (n >= suffix_length && std::memcmp(text + n - suffix_length, suffix, suffix_length) == 0)
                    n -= suffix_length;
                char label[256];
                // Labels are cut to 255 characters.
                n = std::min(n, sizeof(label) - 1);
                std::memcpy(label, text, n);
                label[n] = 0;
                zvlog::Print(false, "zvqhull", "%s\n", label);
            }
            // Set even when not reporting, so the dump lines that follow are dropped either way.
            in_error_print_ = true;
            return;
        }
        if (in_error_print_ && code >= kOutputCodes)
            return;
        // Any other message ends the error print.
        in_error_print_ = false;
        if (g_report_messages && length > 0)
            LogPrint(text, length);
    }

    // Bytes of the stream already routed; kept across Route calls so the final Route skips text
    // routed after the run.
    size_t done_ = 0;
    bool in_error_print_ = false;
};
}  // namespace

bool zvqhull::ConvexHull(int32 point_count, const float64* points, int32& vertex_count, float64*& vertices,
                         int32& face_count, int32& index_count, int32*& faces, bool joggle, bool report_messages)
{
    // Held until the state is released, since g_qh is shared.
    std::lock_guard<std::mutex> lock(g_hull_mutex);
    g_report_messages = report_messages;
    g_error_code = 0;

    char* text = nullptr;
    size_t size = 0;
    // The POSIX memory stream updates text and size on each flush; the buffer is freed with free
    // after fclose.
    FILE* messages = open_memstream(&text, &size);
    if (!messages)
        return false;
    message_router router;
    qhT* qh = &g_qh;
    QHULL_LIB_CHECK
    char options[16];
    // qh_initflags takes a writable string, hence the copy; both option strings fit in 16 bytes.
    std::strcpy(options, joggle ? "qhull QJ" : "qhull");
    // qhull reads the points in place and copies them before joggling.
    g_error_code = RunQhull(qh, point_count, const_cast<coordT*>(points), options, messages);
    // Routes the run's messages before the hull is read.
    std::fflush(messages);
    router.Route(text, size);

    bool ok = false;
    float64* out_vertices = nullptr;
    int32* out_faces = nullptr;
    int32* slot_of_point = nullptr;
    int32 vertex_total = 0;
    int32 facet_total = 0;
    int32 index_total = 0;
    if (g_error_code != 0)
    {
        if (!report_messages)
            zvlog::Print(false, "zvqhull", "%s", ExitText(g_error_code));
    }
    else
    {
        vertexT* vertex;
        facetT* facet;
        FORALLvertices
            ++vertex_total;
        // The walked vertex list must agree with qhull's count before any output is built.
        if (vertex_total != qh->num_vertices)
        {
            zvlog::Print(true, "zvqhull", "point mismatch (%d<->%d)\n", vertex_total, qh->num_vertices);
        }
        else
        {
            out_vertices = static_cast<float64*>(zvmemory::Allocate(uint64(vertex_total) * 3 * sizeof(float64), "zvqhull", false));
            // At least one slot, so the allocation is never zero-sized for zero points.
            slot_of_point = static_cast<int32*>(zvmemory::Allocate(uint64(std::max(point_count, 1)) * sizeof(int32), "zvqhull", false));
            if (out_vertices && slot_of_point)
            {
                // -1 marks input points that are not hull vertices.
                std::fill(slot_of_point, slot_of_point + std::max(point_count, 1), -1);
                int32 slot = 0;
                // Slots follow qhull's vertex list; coordinates come from the input array when the
                // id is in range, otherwise from qhull's own point.
                FORALLvertices
                {
                    const int id = qh_pointid(qh, vertex->point);
                    const bool known = id >= 0 && id < point_count;
                    const float64* source = known ? points + int64(id) * 3 : vertex->point;
                    std::copy(source, source + 3, out_vertices + int64(slot) * 3);
                    if (known)
                        slot_of_point[id] = slot;
                    ++slot;
                }
                // First pass only counts faces and their vertices to size out_faces.
                FORALLfacets
                {
                    setT* ordered = qh_facet3vertex(qh, facet);
                    ++facet_total;
                    index_total += qh_setsize(qh, ordered);
                    qh_settempfree(qh, &ordered);
                }
                // One count entry per face plus its indices: 4 triangles need 4 + 12 = 16 entries.
                out_faces = static_cast<int32*>(zvmemory::Allocate(uint64(facet_total + index_total) * sizeof(int32), "zvqhull", false));
            }
            // Stays null when any earlier allocation failed, leaving ok false.
            if (out_faces)
            {
                ok = true;
                int64 w = 0;
                FORALLfacets
                {
                    setT* ordered = qh_facet3vertex(qh, facet);
                    const int count = qh_setsize(qh, ordered);
                    out_faces[w++] = count;
                    for (int i = count - 1; i >= 0 && ok; --i)
                    {
                        // Walking i down from count - 1 writes each face's vertices in reverse of
                        // qh_facet3vertex's order.
                        const vertexT* v = static_cast<const vertexT*>(SETelem_(ordered, i));
                        const int id = qh_pointid(qh, v->point);
                        const int32 slot = (id >= 0 && id < point_count) ? slot_of_point[id] : -1;
                        // A vertex with no input slot fails the hull; the loop stops after writing
                        // this entry.
                        if (slot < 0)
                        {
                            zvlog::Print(true, "zvqhull", "no matching point found\n");
                            ok = false;
                        }
                        out_faces[w++] = slot;
                    }
                    qh_settempfree(qh, &ordered);
                    if (!ok)
                        break;
                }
            }
        }
    }
    // Released after the hull is read and before the final Route, so messages printed while
    // freeing are logged.
    ReleaseQhull(qh);
    std::fflush(messages);
    router.Route(text, size);
    std::fclose(messages);
    std::free(text);
    zvmemory::Free(slot_of_point);
    // On failure the caller's output references stay as they were.
    if (!ok)
    {
        zvmemory::Free(out_vertices);
        zvmemory::Free(out_faces);
        return false;
    }
    vertex_count = vertex_total;
    vertices = out_vertices;
    face_count = facet_total;
    index_count = index_total;
    faces = out_faces;
    return true;
}
