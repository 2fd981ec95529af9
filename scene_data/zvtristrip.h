#pragma once
// Greedy triangle-strip builder: starts each strip at the face with the fewest free neighbours, walks
// towards the neighbour with the fewest remaining neighbours, extends backwards, turns the walk into a
// vertex sequence with swaps and joins all strips by degenerate triangles.
#include "foundation/zvslist.h"
#include "foundation/zvtypes.h"

class zvtristrip
{
public:
    // The draws that break ties under the random and look-ahead rules: the classic C-library sequence,
    // 0 to 32767, the same on every platform. Whoever strips a model owns one, starts it at kSeed and
    // hands it to each run in a fixed order, so the model's strips depend on nothing else.
    class draw_state
    {
    public:
        static constexpr uint32 kSeed = 1;
        int32 Next()
        {
            state_ = state_ * 214013u + 2531011u;
            return int32((state_ >> 16) & 0x7FFFu);
        }

    private:
        uint32 state_ = kSeed;
    };

    // How the walk breaks a tie between neighbours with the same remaining neighbour count.
    static constexpr int32 kTieFirst = 0;
    static constexpr int32 kTieRandom = 1;
    static constexpr int32 kTieAlternate = 2;
    static constexpr int32 kTieLookAhead = 3;
    static constexpr int32 kTieSequential = 4;

    static constexpr int32 kBucketCount = 60;

    // One run over face_count triangles (three indices each, every index below vertex_count).
    // join: result receives all strips as one list joined by degenerate triangles (strip_count 1,
    // total = its length, capacity trimmed). Otherwise result receives per strip its length followed
    // by its indices. Runs share no state: draws (null: a sequence of this run alone) is the caller's.
    // Returns false when the run was abandoned after a fatal report (result empty, counts 0).
    static bool BuildStrips(uint32 vertex_count, uint32 face_count, const uint32* index_list, int32& strip_count,
                            int32& total, zvslist<uint32>& result, bool join, int32 tie_rule,
                            draw_state* draws = nullptr);

    // The patch-level choice on plain lists: the joined strip of tie rule 4, replaced by rule 3's when
    // strictly shorter, kept only when shorter than the index list. Returns true when strip_index_list
    // holds the strip (the patch then marks its strips as joined, not restart-separated); false when
    // the strip is not worth it or could not be built (strip_index_list empty, the index list stays).
    // Both runs draw from draws (null: a sequence of this call alone).
    static bool CreateStrips(const char* geometry_name, uint32 vertex_count, uint32 num_faces,
                             const zvslist<uint32>& index_list, zvslist<uint32>& strip_index_list, bool log,
                             draw_state* draws = nullptr);
};
