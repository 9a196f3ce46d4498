#pragma once

#include <new>

// The requests for memory that a test can refuse one by one: the window's own objects, and each
// step of recording a press.
enum class TAllocation {
    Recorder, // the window's recorder
    Brush, // a brush
    RecorderRoom, // room in the recorder's list for one more event
    EventItem, // the event itself
    ListEntry, // the list box's entry
    ListScrollBar, // the list box's scroll range, grown by the entry
    ListPaintArea, // the area of the new entry, marked for painting
};

// The one place where the platform's collections ask for memory for a new element. Tests set
// RefuseAllocation to see how the program copes when there is none; it is null otherwise.
inline bool (*RefuseAllocation)(TAllocation Step) = nullptr;

inline void checkAllocation(TAllocation Step)
{
    if (RefuseAllocation && RefuseAllocation(Step))
        throw std::bad_alloc();
}
