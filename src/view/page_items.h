#pragma once
// The project's items as the glyphs of one page see them: existence, files,
// comments and names, and the mark items its anchors create.
#include <cstdint>
#include <string>

#include "document/glyph_control.h"

namespace project {
class TItemFactory;
}

namespace view {

class TPageItems : public document::TItemResolver {
public:
    TPageItems(project::TItemFactory& factory, int32_t pageId) : factory_(&factory), pageId_(pageId) {}

    bool ItemExists(int32_t id) const override;
    std::string ItemPath(int32_t id) const override;
    std::string ItemComment(int32_t id) const override;
    std::string ItemName(int32_t id) const override;
    // A mark item of the page, its name made unique among the page's marks.
    int32_t CreateMark(const std::string& name) override;
    void DeleteMark(int32_t id) override;

private:
    project::TItemFactory* factory_;
    int32_t pageId_;
};

}  // namespace view
