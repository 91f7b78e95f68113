// The two ways the step bar data editor changes the record: the entry of a
// new bar, and the correction of single face positions and points.
#pragma once

namespace quillon {
class Program;
}

namespace quillon::bar_editor {

// Asks the maker, the faces and their positions, how the reference points
// are taken and how many, then types or measures them.
// False when the operator went back to the menu while the points were
// measured: nothing is to be written.
bool EnterNewBar(Program& program);

// Offers each face position for change, then any plane point and any line
// point by number, as often as the operator wants. Counts stay as they are.
void CorrectStepBarData(Program& program);

}  // namespace quillon::bar_editor
