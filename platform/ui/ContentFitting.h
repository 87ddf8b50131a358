// Heights from content, for rows and items that size themselves. Nothing here solves
// constraints; the layout a cell was built with stands in for them: every multi-line
// label takes the height of its text at its width, a container takes the height its
// own subviews need, each view keeps its gap below the lowest view above it, and the
// container keeps its bottom margin. Other views keep their heights. The frames of the
// views it moves are set; main thread only.
#pragma once

namespace platform {

class View;

// The height the view needs at its current width (its frame is left to the caller).
double fittingHeight(View& view);

}  // namespace platform
