// The reference points of a new step bar: the points of its reference plane
// and of its reference line, in the bar's own frame, typed in from the
// certificate or measured on the machine with the bar set up on it.
#pragma once

namespace quillon {

class Program;

// Asks the operator for the coordinates of PlanePointCount plane points and
// LinePointCount line points of program.step_bar, with the tests on their
// signs and order that the maker asks for.
void TypeReferencePoints(Program& program);

// Has the operator touch the plane and line points on the bar, builds the
// bar's frame from them on the controller and stores the points in that
// frame. False when the operator gave up on a line point that was refused:
// the bar is then not described and nothing may be written.
bool MeasureReferencePoints(Program& program);

}  // namespace quillon
