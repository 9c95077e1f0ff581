// The file's title, artists and album, from the tag lists the engine reports.
#pragma once

#include "platform/media_player.h"

typedef struct _GstTagList GstTagList;
typedef struct _GstMessage GstMessage;

namespace player::gst {

// Takes into `tags` what `list` says of the title, the artists and the album; a field
// the list leaves out keeps what an earlier list gave. True if `tags` changed.
bool mergeTags(platform::MediaTags& tags, const GstTagList* list);
// The same for the list a tag message carries.
bool mergeTags(platform::MediaTags& tags, GstMessage* message);

}  // namespace player::gst
