#pragma once

#include "store/content/VelmStore_CanvasTodos.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_CardTitles.h"
#include "store/content/VelmStore_Checklists.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/content/VelmStore_ImageFraming.h"
#include "store/content/VelmStore_PaperTidy.h"
#include "store/content/VelmStore_Projections.h"
#include "store/links/VelmStore_LinkNavigation.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "store/links/VelmStore_LinkStartPage.h"

namespace tivorel {

class CardContentHost;

// The card-content features of one store, made together since they call each other through
// the store.
struct VelmStore_ContentFeatures
{
    explicit VelmStore_ContentFeatures(CardContentHost& store)
        : text(store)
        , projections(store)
        , checklists(store)
        , properties(store)
        , duplication(store)
        , imageFraming(store)
        , titles(store)
        , copying(store)
        , paperTidy(store)
        , canvasTodos(store)
        , linkNavigation(store)
        , linkStartPage(store)
        , linkPreviews(store)
    {
    }

    VelmStore_CardText text;
    VelmStore_Projections projections;
    VelmStore_Checklists checklists;
    VelmStore_CardProperties properties;
    VelmStore_Duplication duplication;
    VelmStore_ImageFraming imageFraming;
    VelmStore_CardTitles titles;
    VelmStore_CardCopying copying;
    VelmStore_PaperTidy paperTidy;
    VelmStore_CanvasTodos canvasTodos;
    VelmStore_LinkNavigation linkNavigation;
    VelmStore_LinkStartPage linkStartPage;
    VelmStore_LinkPreviews linkPreviews;
};

}  // namespace tivorel
