#pragma once

#include "store/records/VelmCard.h"

#include <QString>

namespace tivorel {

// The face a card view shows, chosen in one place from the card and the view's state.
enum class CardFace {
    failure,        // the card's file is gone
    textFace,       // drawn static face of a note
    pageEditor,     // the writing page open inside the card
    compactText,    // the note's text, edited in place
    startPage,      // a link card without an address
    staticWebFace,  // drawn face of a link card
    livePage,
    frozenPicture,  // the saved picture of a paused page
    linkPreview,
    addressOnly,
    image,
    fileText,       // a file card without a file: its body as text
    htmlFace,
    fileFace,
    documentWords,  // a file card's extracted words as text
};

struct CardFaceState
{
    bool isCapturingInline = false;
    bool pageEditorInCard = false;
    bool isBrowsingInPlace = false;
    bool isExpanded = false;
    bool isWindowHost = false;
    bool hasLiveWebView = false;
    bool holdsFaceOverPage = false;
    bool frozenPreviewVisible = false;
    // A picture of the page taken when it was paused: it shows instead of the drawn face.
    bool hasPausedPicture = false;
    bool hasLinkPreview = false;
    bool hasLivePdfView = false;
    bool hasDocumentWords = false;
};

// A link card whose address, trimmed of white space and line breaks, is empty.
bool isBlankLink(const VelmCard& card);
// The address a link card shows: its last page when set, else its home address.
QString currentAddress(const VelmCard& card);
// A file card whose file path ends in ".pdf", compared lowercased.
bool isPDFCard(const VelmCard& card);
// A file card whose file is an HTML page.
bool isHTMLPage(const VelmCard& card);
// A card whose file is gone. Files that live only in a cloud service do not exist here: a
// card that still carries that state from elsewhere counts as missing.
bool cardFileIsMissing(const VelmCard& card);

bool showsStaticTextFace(const VelmCard& card, const CardFaceState& state);
bool showsStaticWebFace(const VelmCard& card, const CardFaceState& state);

CardFace chooseCardFace(const VelmCard& card, const CardFaceState& state);

// The face's name for logs and test output.
QString debugName(CardFace face);

}  // namespace tivorel
