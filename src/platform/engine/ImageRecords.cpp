/*
 * Finds a table's records in a walked database image by moving a single forward cursor through its
 * leaf cells in ascending id order, so payloadOf serves ascending lookups in one pass.
 */
#include "platform/engine/ImageRecords.h"

ImageRecords::ImageRecords(std::shared_ptr<const PageTrees> trees, uint32_t root, std::shared_ptr<const void> owner)
    : trees_(std::move(trees)), owner_(std::move(owner)), leaves_(trees_->leavesOf(root))
{
    // A root the walk did not record has no leaves, so every lookup returns null.
    done_ = !leaves_;
}

bool ImageRecords::nextCell()
{
    for (; leaf_ < leaves_->size(); ++leaf_, nextCell_ = 0) {
        const uint32_t page = (*leaves_)[leaf_];
        if (nextCell_ < trees_->cellCount(page)) {
            cell_ = trees_->cell(page, nextCell_++);
            return true;
        }
    }
    return false;
}

const unsigned char *ImageRecords::payloadOf(long long id, const unsigned char **end)
{
    // The cursor never moves back, so an id below the current cell's is not found.
    while (!done_ && (!started_ || cell_.id < id)) {
        started_ = true;
        if (!nextCell())
            done_ = true;
    }
    // A record that spills onto overflow pages has no payload and counts as not found.
    if (done_ || cell_.id != id || !cell_.payload)
        return nullptr;
    *end = cell_.end;
    return cell_.payload;
}
