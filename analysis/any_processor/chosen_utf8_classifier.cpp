// A processor with no vector way of its own classes UTF-8 the plain way.
#include "analysis/utf8_classes.h"

namespace analysis {

utf8_classifier* chosen_utf8_classifier() { return classify_utf8_plainly; }

}  // namespace analysis
