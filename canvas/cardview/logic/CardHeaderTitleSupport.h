#pragma once

#include "store/records/VelmCard.h"

#include <QString>

namespace tivorel::CardHeaderTitleSupport {

// The display title of a card, by kind:
// - text: its title, else the name its leading to-do items give it, else the words of its first
//   line (60 characters at most), else its file's stem unless that is a stand-in name, else "新笔记";
// - link: its file's stem, its page title, its title, the host of its address, else "新网页";
// - image and file: its file's name (for an image without a file, its body's path), its title,
//   else "未命名".
QString baseTitle(const VelmCard& card);

// Whether a file-name stem is only the stand-in name the library gives a file with nothing to
// name it after ("未命名文字", "未命名" or their looked-up forms), possibly followed by a number.
bool isPlaceholderStem(const QString& stem);

// The header title: the display title followed by the card's most telling state, if any. The
// states are asked in order and only the first that holds is told: a copy whose source was
// deleted, a copy that follows its source, a missing file, a web card showing its paused page
// picture, a file waiting to be placed, a file left where it was outside the library.
QString titleWithState(const VelmCard& card, bool pausedPagePictureShown);

}  // namespace tivorel::CardHeaderTitleSupport
