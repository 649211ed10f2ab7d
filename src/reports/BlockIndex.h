// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

// A report shown on screen is read in blocks, one record of its source each (a voucher line
// with the voucher heading before it, an account heading, ...). A block covers an extent of
// the screen: a number of grid rows, or a height of the sheet in twips. The cursor says where
// it stands between blocks (mark), and a fresh cursor resumed at a mark carries on from there.
class BlockCursor {
public:
    virtual ~BlockCursor() = default;
    // Reads the next block; false at the end.
    virtual bool next() = 0;
    // The extent of the block just read.
    virtual std::int64_t extent() const = 0;
    // Where the cursor stands: just after the block last read.
    virtual std::any mark() const = 0;
    virtual void resume(const std::any &mark) = 0;
};

// Where each part of a long report starts, so a screen can show any part of it without
// reading what comes before: one walk through the report keeps a mark every few blocks. The
// walk goes in steps (Build), so the top of the report can be shown before it is done; a
// part beyond what is indexed is indexed first when it is asked for (Seek). Memory grows by
// one mark per `every` blocks.
class BlockIndex {
public:
    using CursorMaker = std::function<std::unique_ptr<BlockCursor>()>;

    explicit BlockIndex(CursorMaker make, int every = 256);
    ~BlockIndex();
    BlockIndex(const BlockIndex &) = delete;
    BlockIndex &operator=(const BlockIndex &) = delete;

    // A new cursor at the start of the report.
    std::unique_ptr<BlockCursor> cursor() const { return make_(); }
    // Walks up to `blocks` more blocks; whether the whole report is indexed.
    bool Build(std::int64_t blocks);
    bool Complete() const { return complete_; }
    // The extent indexed so far (the whole report's once Complete).
    std::int64_t Indexed() const { return offset_; }

    // Positions the cursor on the block that holds the offset (the cursor has just read it)
    // and answers where that block starts; -1 when the report ends before the offset.
    // Blocks of no extent at the offset are passed over.
    std::int64_t Seek(BlockCursor &cursor, std::int64_t offset);

private:
    struct Checkpoint {
        std::int64_t offset;
        std::any mark;
    };

    CursorMaker make_;
    int every_;
    std::vector<Checkpoint> points_;
    std::unique_ptr<BlockCursor> walker_;
    std::int64_t offset_ = 0;
    int sinceCheckpoint_ = 0;
    bool complete_ = false;
};

} // namespace tarvo
