#pragma once
// Tag codes: a number per known tag name, shared by start and end tags of
// the same meaning where the builder treats them alike (TH as TD, EM and
// STRONG as B, TFOOT as THEAD).
#include <string_view>

namespace html {

enum TTagCode : int {
    tcText = 0, tcUnknown = 1,
    tcHead = 2, tcHeadEnd = 3, tcBaseFont = 4, tcBgSound = 5, tcBody = 6, tcBodyEnd = 7,
    tcTitle = 8, tcTitleEnd = 9, tcMeta = 10, tcBase = 11, tcP = 12, tcPEnd = 13,
    tcH1 = 14, tcH2 = 15, tcH3 = 16, tcH4 = 17, tcH5 = 18, tcH6 = 19, tcHEnd = 20,
    tcPre = 21, tcPreEnd = 22, tcBlockquote = 23, tcBlockquoteEnd = 24,
    tcDl = 25, tcDlEnd = 26, tcDt = 27, tcDtEnd = 28, tcDd = 29, tcDdEnd = 30,
    tcUl = 31, tcUlEnd = 32, tcOl = 33, tcOlEnd = 34, tcLi = 35, tcLiEnd = 36,
    tcBr = 37, tcHr = 38, tcImg = 39, tcMap = 40, tcMapEnd = 41, tcArea = 42, tcEmbed = 43,
    tcApplet = 44, tcAppletEnd = 45, tcObject = 46, tcObjectEnd = 47, tcParam = 48,
    tcMarquee = 49, tcMarqueeEnd = 50, tcTable = 51, tcTr = 52, tcTrEnd = 53, tcTd = 54, tcTdEnd = 55,
    tcTableEnd = 56, tcThead = 57, tcTheadEnd = 58, tcTbody = 59, tcTbodyEnd = 60,
    tcSection61 = 61, tcSection62 = 62,  // no name; treated as THEAD/TBODY and their ends
    tcA = 63, tcAEnd = 64, tcB = 65, tcBEnd = 66, tcBlink = 67, tcBlinkEnd = 68,
    tcFont = 69, tcFontEnd = 70, tcI = 71, tcIEnd = 72, tcS = 73, tcSEnd = 74,
    tcSup = 75, tcSupEnd = 76, tcSub = 77, tcSubEnd = 78, tcTt = 79, tcTtEnd = 80,
    tcU = 81, tcUEnd = 82, tcNobr = 83, tcNobrEnd = 84, tcRuby = 85, tcRubyEnd = 86,
    tcRb = 87, tcRbEnd = 88, tcRt = 89, tcRtEnd = 90, tcRp = 91, tcRpEnd = 92,
    tcCenter = 93, tcCenterEnd = 94, tcDiv = 95, tcDivEnd = 96,
    tcFrameset = 97, tcFramesetEnd = 98, tcFrame = 99, tcNoframe = 100, tcNoframeEnd = 101,
    tcForm = 102, tcFormEnd = 103, tcInput = 104, tcTextarea = 105, tcTextareaEnd = 106,
    tcSelect = 107, tcSelectEnd = 108, tcOption = 109,
};

// The code of a token text: 0 when it is shorter than 3 characters or not
// "<...>", the table's code for the name between "<" and ">" (ASCII case
// folded), 1 for any other tag, comment, script or style.
int TagCodeOf(std::string_view text);

}  // namespace html
