#include "ui/dialogs/detail_sheet.h"

namespace tessora {
namespace {

CTreeSheet::Options DetailSheetOptions() {
    CTreeSheet::Options options;
    options.strTitle = QStringLiteral("ﾍｯﾀﾞ詳細");
    options.strTreeLabel = QStringLiteral("ﾍｯﾀﾞｰ");
    options.nTreeWidth = 96;
    options.bApply = false;
    options.nStartPage = CDetailSheet::kSubject;
    return options;
}

}  // namespace

CDetailSheet::CDetailSheet(AddressTreeFiller fill, IUserPrompts& prompts, QWidget* parent)
    : CTreeSheet(DetailSheetOptions(), parent),
      m_page1(nullptr),
      m_page2(fill, prompts, nullptr),
      m_page3(fill, prompts, nullptr),
      m_page4(fill, prompts, nullptr),
      m_page5(nullptr),
      m_page6(nullptr),
      m_page7(nullptr) {
    m_pages = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5, &m_page6, &m_page7};
    // The pages are members, built (their controls created) when first shown; they are
    // destroyed before the sheet's widgets, which takes them out of the page stack.
    for (CDetailPage* page : m_pages) {
        PageInfo info;
        info.strTreeText = page->TreeText();
        info.strCaption = page->Caption();
        info.create = [page]() -> CTreeSheetPage* { return page; };
        AddPage(std::move(info));
    }
}

CDetailPage& CDetailSheet::Page(int index) {
    return *m_pages.at(static_cast<size_t>(index));
}

void CDetailSheet::SetCodec(const CMessageCodec& codec) {
    for (CDetailPage* page : m_pages) {
        page->m_codec = codec;
    }
}

}  // namespace tessora
