#pragma once
// A page's document settings changed from outside its editor (the file
// list, the property dialog): in the open editor when there is one, else in
// the stored records, made through an off-screen control when the page has
// none yet.
#include <string>

#include "project/item_factory.h"

namespace project {

// Values of a page's document settings to change; the others stay.
struct THeadChange {
    const std::string* title = nullptr;    // CP932
    const std::string* charset = nullptr;
};
// Changes the page's document settings: in its open editor (the factory's
// openControl), else in the stored settings record, which is made first
// when the body has none. A stored body that does not read completely is
// left alone; answers whether the settings were changed.
bool ChangePageHead(TItemFactory& factory, TItemPage& page, const THeadChange& change);

}  // namespace project
