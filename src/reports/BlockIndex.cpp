// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/BlockIndex.h"

#include <algorithm>

namespace tarvo {

// A spacing below one is raised to one, so every checkpoint stands at least one block after the
// one before it.
BlockIndex::BlockIndex(CursorMaker make, int every) : make_(std::move(make)), every_(std::max(1, every))
{
    walker_ = make_();
    // The start of the report is the first checkpoint, so Seek always finds one at or before any
    // offset.
    points_.push_back({0, walker_->mark()});
}

BlockIndex::~BlockIndex() = default;

bool BlockIndex::Build(std::int64_t blocks)
{
    for (std::int64_t i = 0; i < blocks && !complete_; ++i) {
        // The checkpoint is taken before the next read, so it marks the point just after each
        // `every_` blocks; with 256, after blocks 256, 512 and so on.
        if (sinceCheckpoint_ == every_) {
            points_.push_back({offset_, walker_->mark()});
            sinceCheckpoint_ = 0;
        }
        if (!walker_->next()) {
            complete_ = true;
            walker_.reset(); // lets go of its statement
            break;
        }
        offset_ += walker_->extent();
        ++sinceCheckpoint_;
    }
    return complete_;
}

std::int64_t BlockIndex::Seek(BlockCursor &cursor, std::int64_t offset)
{
    while (!complete_ && offset_ <= offset)
        Build(every_);
    // The last checkpoint at or before the offset.
    auto it = std::upper_bound(points_.begin(), points_.end(), offset,
                               [](std::int64_t o, const Checkpoint &c) { return o < c.offset; });
    if (it != points_.begin())
        --it;
    cursor.resume(it->mark);
    std::int64_t start = it->offset;
    // Example: from a checkpoint at 100, blocks of extent 5, 0 and 3, offset 105: the first two
    // fail the test and the third starts at 105, so 105 is returned.
    while (cursor.next()) {
        if (start + cursor.extent() > offset)
            return start;
        start += cursor.extent();
    }
    return -1;
}

} // namespace tarvo
