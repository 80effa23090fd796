// The media file-type filter list.
#include "media/filter_list.h"

namespace qv {

std::vector<Text> FileFilterList;

void BuildFileFilterList() {}

}  // namespace qv
