#pragma once

#include "store/records/VelmCard.h"

#include <QString>

namespace tivorel::CardHeaderTitleSupport {

// The display title of a card, by kind:
// - text: its title, else the words of its first non-empty line (60 characters at most),
//   else its file's stem, else "新笔记";
// - link: its file's stem, its title, its page title, the host of its address, else "新网页";
// - image and file: its file's name, its title, else "未命名".
QString baseTitle(const VelmCard& card);

// The header title: the display title followed by the card's most telling state, if any. The
// states are asked in order and only the first that holds is told: a copy whose source was
// deleted, a copy that follows its source, a missing file, a web card showing its paused page
// picture, a file waiting to be placed, a file left where it was outside the library.
QString titleWithState(const VelmCard& card, bool pausedPagePictureShown);

}  // namespace tivorel::CardHeaderTitleSupport
