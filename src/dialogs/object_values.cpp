/*
 * Holds the dialog values for parameter lists, embedded objects and applets. A parameter page
 * keeps the stored parameter text beside an editable list. Stored gives back the original text
 * when the cleaned list parses the same, so an untouched list causes no change. An embedded
 * object's extra text is split at kFieldSeparator into EMBED and OBJECT parts, which are rejoined
 * only if either differs. Both editors lay their values over a copy of the current record and rely
 * on TElementTarget::Change to issue nothing when the record is unchanged.
 */
#include "dialogs/object_values.h"

#include <algorithm>

#include "commands/command_codes.h"

namespace dialogs {

// ---- parameters ----

std::string TParamValues::Check() const { return Name.empty() ? "名前を入力してください" : std::string(); }

// Both fields are cleaned before the results are combined; a direct `||` would skip the second
// cleaning once the first reported a change.
bool TParamValues::Clean() {
    const bool a = RemoveSeparators(Name);
    const bool b = RemoveSeparators(Value);
    return a || b;
}

void TParamPageValues::Replace(size_t index, const TParamValues& p) {
    // An out-of-range index is ignored.
    if (index < list_.Items.size()) list_.Items[index] = {p.Name, p.Value};
}

void TParamPageValues::Remove(size_t index) {
    if (index < list_.Items.size()) list_.Items.erase(list_.Items.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string TParamPageValues::Stored() const {
    // The comparison is between parsed forms, so stored text that parses to the same items and raw
    // part as the cleaned list is kept word for word.
    const TParameterList read = TParameterList::Parse(stored_);
    TParameterList clean = list_;
    clean.Clean();
    // Giving back stored_ unchanged keeps Record from differing from its base through reformatting
    // alone.
    if (clean.Items == read.Items && clean.Raw == read.Raw) return stored_;
    return clean.Stored();
}

// ---- objects ----

const std::vector<std::string>& ObjectModeItems() {
    static const std::vector<std::string> items = {"EMBED", "OBJECT", "OBJECT&EMBED"};
    return items;
}

namespace {

int Pixels(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, 0, kMaxPixels)); }

// EMBED attributes, 0x01, OBJECT attributes.
void SplitObjectExtra(const std::string& stored, std::string& embed, std::string& object) {
    // Text without a separator is all EMBED, with an empty OBJECT part; only the first separator
    // splits.
    const size_t sep = stored.find(kFieldSeparator);
    embed = stored.substr(0, sep);
    object = sep == std::string::npos ? std::string() : stored.substr(sep + 1);
}

}  // namespace

TEmbedValues TEmbedValues::Of(const commands::TCbrdEmbed& embed) {
    TEmbedValues v;
    // The kind is clamped to the three mode items.
    v.Mode = std::clamp<int>(embed.Kind, 0, 2);
    v.ItemId = embed.ItemId;
    v.Width = TSizeValue::FromLength(embed.Width);
    v.Height = TSizeValue::FromLength(embed.Height);
    v.Params = TParamPageValues(embed.Params);
    SplitObjectExtra(embed.Others, v.EmbedExtra, v.ObjectExtra);
    return v;
}

bool TEmbedValues::Clean() {
    const bool a = RemoveSeparators(EmbedExtra);
    const bool b = RemoveSeparators(ObjectExtra);
    // Cleans the parameter list in place through List(). All three are evaluated before combining,
    // as in TParamValues::Clean.
    const bool c = Params.List().Clean();
    return a || b || c;
}

std::unique_ptr<commands::TCbrdEmbed> TEmbedValues::Record(const commands::TCbrdEmbed& base) const {
    // Cleans a copy, so Record stays const and the dialog's own values are left as they are.
    TEmbedValues clean = *this;
    clean.Clean();
    auto r = CopyOf(base);
    r->Kind = static_cast<uint8_t>(std::clamp(Mode, 0, 2));
    r->ItemId = ItemId;
    r->Width = Width.Length();
    r->Height = Height.Length();
    r->Params = clean.Params.Stored();
    std::string readEmbed, readObject;
    SplitObjectExtra(base.Others, readEmbed, readObject);
    // Others is rewritten only when a part differs from the base's, so stored text that splits the
    // same keeps its exact form. With an empty OBJECT part, no separator is written.
    if (clean.EmbedExtra != readEmbed || clean.ObjectExtra != readObject)
        r->Others = clean.ObjectExtra.empty() ? clean.EmbedExtra
                                              : clean.EmbedExtra + kFieldSeparator + clean.ObjectExtra;
    return r;
}

TEmbedEditor::TEmbedEditor(TElementTarget target) : target_(target) {
    if (auto embed = target_.SettingsAs<commands::TCbrdEmbed>()) Values = TEmbedValues::Of(*embed);
}

bool TEmbedEditor::Apply() {
    const auto embed = target_.SettingsAs<commands::TCbrdEmbed>();
    if (embed == nullptr) return false;
    return target_.Change(commands::cmChangeEmbed, *Values.Record(*embed));
}

// ---- applets ----

TAppletValues TAppletValues::Of(const commands::TCbrdApplet& applet) {
    TAppletValues v;
    v.ItemId = applet.ItemId;
    v.Alt = applet.Alt;
    v.Name = applet.Name;
    v.Width = TSizeValue::FromLength(applet.Width);
    v.Height = TSizeValue::FromLength(applet.Height);
    // Space counts as given if either spacing is non-negative. A negative one then shows as 0, and
    // Record writes both values.
    v.SpaceGiven = applet.VSpace >= 0 || applet.HSpace >= 0;
    v.SetVSpace(std::max(0, applet.VSpace));
    v.SetHSpace(std::max(0, applet.HSpace));
    v.Params = TParamPageValues(applet.Params);
    v.Extra = applet.Others;
    return v;
}

void TAppletValues::SetVSpace(int64_t n) { VSpace = Pixels(n); }
void TAppletValues::SetHSpace(int64_t n) { HSpace = Pixels(n); }

// Only the parameters are cleaned; Name, Alt and Extra are left as entered.
bool TAppletValues::Clean() { return Params.List().Clean(); }

std::unique_ptr<commands::TCbrdApplet> TAppletValues::Record(const commands::TCbrdApplet& base) const {
    auto r = CopyOf(base);
    r->ItemId = ItemId;
    r->Alt = Alt;
    r->Name = Name;
    r->Width = Width.Length();
    r->Height = Height.Length();
    r->VSpace = SpaceGiven ? VSpace : -1;
    r->HSpace = SpaceGiven ? HSpace : -1;
    // Stored cleans its own copy of the list, so the parameters are written cleaned even when
    // Clean was not called.
    r->Params = Params.Stored();
    r->Others = Extra;
    return r;
}

TAppletEditor::TAppletEditor(TElementTarget target) : target_(target) {
    if (auto applet = target_.SettingsAs<commands::TCbrdApplet>()) Values = TAppletValues::Of(*applet);
}

bool TAppletEditor::Apply() {
    const auto applet = target_.SettingsAs<commands::TCbrdApplet>();
    // Without an applet record, nothing is issued.
    if (applet == nullptr) return false;
    return target_.Change(commands::cmChangeApplet, *Values.Record(*applet));
}

}  // namespace dialogs
