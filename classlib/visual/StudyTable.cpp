/*
 * Keeps a fixed array of study pointers for the whole process. Enter hands out the first free
 * slot, and Leave frees a slot by its index.
 */
#include "classlib/visual/StudyTable.h"

#include "classlib/base/DiagnosticLog.h"

StudyTable& StudyTable::Process() {
    // A function-local static, made on first use.
    static StudyTable table;
    return table;
}

int StudyTable::Enter(const VisStudy* study) {
    for (int slot = 0; slot < MAX_STUDY_PTR; ++slot) {
        // The first free slot wins, so freed slots are reused lowest first.
        if (!Slots_[std::size_t(slot)]) {
            Slots_[std::size_t(slot)] = study;
            return slot;
        }
    }
    WriteLog("VisStudy::SegCreateWindow() - MAX_STUDY_PTR exceeded.\n");
    return -1;
}

void StudyTable::Leave(int slot) {
    // Slots out of range, -1 included, are ignored.
    if (slot >= 0 && slot < MAX_STUDY_PTR)
        Slots_[std::size_t(slot)] = nullptr;
}

int StudyTable::Count() const {
    int n = 0;
    for (const VisStudy* s : Slots_)
        n += s != nullptr;
    return n;
}
