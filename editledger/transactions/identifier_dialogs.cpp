/*
 * Gives the identifier dialogs their behaviour. In the forms for a new object, a click on a
 * transaction reads its TID, collects the fitting identifiers and refills the list, and the OK
 * button follows the selection there. The Brandenburg form instead checks typed parts, composes an
 * identifier from them and tests it against the project before closing; its inputs and the
 * map-sheet filter are remembered in the project file. Class and federal state must be set on a
 * form before its transactions are filled in, because filling already runs the first click.
 */
#include "editledger/transactions/identifier_dialogs.h"

#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/module_state.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/helpers/text_values.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"
#include "foundation/tokens/strings.h"
#include "foundation/tokens/tokenizer.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

using ui::ControlKind;

namespace {

// TID of a choice-list entry "TID - NAME": token 1 at "-", trimmed.
int32_t tidOfEntry(const std::string& entry) {
  // "12 - Nord" gives 12; an entry whose first token is not a number gives -1, the same value as
  // no selection.
  return platform::parseInt32(platform::trimText(GetToken(entry, "-", 1))).value_or(-1);
}

// Counts characters, not UTF-8 bytes, so an umlaut in a typed code counts as one.
size_t characterCount(const std::string& utf8) { return cp::toCodePoints(utf8).size(); }

// Empty text is refused too, so a caller may convert the text to a number after this check without
// meeting an empty string.
bool allDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string upperAscii(std::string text) {
  for (auto& c : text) c = UpperChar(c);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- Kennung wählen

TformGetKennung::TformGetKennung() : Form("TformGetKennung", "Kennung wählen") {
  add(ControlKind::Label, "lblKennungen", "zulässige Kennungen");
  add(ControlKind::ListBox, "lbKennungen").sorted = true;
  add(ControlKind::Label, "lblObjekt", "Bearbeitetes Objekt:");
  add(ControlKind::Label, "lblOriginalKennung");
  // The modal results of the three buttons tell the caller apart what to do: mrOk takes the
  // selected entry, mrIgnore skips this object, and mrNoToAll stops the whole operation.
  add(ControlKind::Button, "btnUebernehmen", "Kennung übernehmen").modalResult = ui::mrOk;
  add(ControlKind::Button, "btnNichtUebernehmen", "nicht übernehmen").modalResult = ui::mrIgnore;
  add(ControlKind::Button, "Button1", "Abbrechen").modalResult = ui::mrNoToAll;
}

void TformGetKennung::setup(const std::vector<std::string>& kennungen, const std::string& originalKennung) {
  auto& list = control("lbKennungen");
  list.clearItems();
  for (const auto& k : kennungen) list.addItem(k);
  control("lblOriginalKennung").caption = originalKennung;
}

// ---------------------------------------------------------------- Kennung für neues Objekt

TFormGetTIDAndKennung::TFormGetTIDAndKennung() {
  // TransactionClick is virtual, so on a finished derived form this handler runs the override.
  control("lbTransActions").onClick = [this] { TransactionClick(); };
  control("lbKennungen").onClick = [this] { updateButtons(); };
  updateButtons();
}

int32_t TFormGetTIDAndKennung::selectedTID() const {
  const auto& list = control("lbTransActions");
  if (list.itemIndex < 0) return -1;
  return tidOfEntry(list.selectedItem());
}

std::string TFormGetTIDAndKennung::selectedKennung() const {
  return platform::trimText(control("lbKennungen").selectedItem());
}

void TFormGetTIDAndKennung::TransactionClick() {
  const int32_t tid = selectedTID();
  // A second click on the listed transaction must not refill the list, which would lose the
  // identifier already selected. AktTID starts at -1, so the first entry with a real number always
  // passes.
  if (tid == AktTID) return;
  AktTID = tid;
  // The prefix rules, whatever the federal state.
  fillKennungen(GetFittingKennungen(GetOKLShortName(lngOKLToBeCreated), tid, ""));
}

void TFormGetTIDAndKennung::fillKennungen(const std::vector<std::string>& kennungen) {
  auto& list = control("lbKennungen");
  list.clearItems();
  for (const auto& k : kennungen) list.addItem(k);
  // Done before the warning, so that OK already matches the new list while the message is open.
  updateButtons();
  if (list.items.empty())
    ui::showWarning("Es sind keine Kennungen für die Zieltransaktion und die gewählte Objektklasse definiert!");
}

void TFormGetTIDAndKennung::updateButtons() { control("btnOK").enabled = control("lbKennungen").itemIndex >= 0; }

// ---------------------------------------------------------------- with map-sheet filter

TFormGetTIDAndKennungNeu::TFormGetTIDAndKennungNeu() {
  // The base constructor has entered its own class name, which is replaced here.
  className = "TFormGetTIDAndKennungNeu";
  add(ControlKind::Label, "lblTKBlatt", "TK-Blatt");
  add(ControlKind::Edit, "EditTKBlatt").text = ReadStringFromProjectFile("Kennungsliste", "TK-Blatt", "");
  add(ControlKind::CheckBox, "cbTKFilter", "TK-Filter aktivieren").checked =
      ReadIntFromProjectFile("Kennungsliste", "FilterAktiv", 0) > 0;
  // Calls the click directly, so a changed sheet or check box takes effect without choosing
  // another transaction.
  add(ControlKind::Button, "btnAktualisieren", "aktualisieren").onClick = [this] { TransactionClick(); };
  // The filter is remembered only when the user accepts; the button keeps the modal result mrOk
  // from the layout, which closes the form.
  control("btnOK").onClick = [this] {
    WriteStringToProjectFile("Kennungsliste", "TK-Blatt", platform::trimText(control("EditTKBlatt").text));
    WriteIntToProjectFile("Kennungsliste", "FilterAktiv", control("cbTKFilter").checked ? 1 : 0);
  };
}

bool TFormGetTIDAndKennungNeu::passesFilter(const std::string& kennung) const {
  if (!control("cbTKFilter").checked) return true;
  // The sheet is the second part between hyphens: "A-3644-7" passes for the input "3644".
  return platform::trimText(GetToken(kennung, "-", 2)) == control("EditTKBlatt").text;
}

void TFormGetTIDAndKennungNeu::TransactionClick() {
  // Unlike the base method there is no early return for an unchanged TID, because the filter may
  // have changed since the last click.
  AktTID = selectedTID();
  const std::string shortName = GetOKLShortName(lngOKLToBeCreated);
  std::vector<std::string> kennungen;
  // An identifier must pass both the class rule for mBundesland and the sheet filter; file order
  // is kept until the sorted list box takes over.
  for (const auto& k : TTransactionTables::ofProject().GetKennungenOfTransaction(AktTID))
    if (KennungFitsOKL(shortName, k, mBundesland) && passesFilter(k)) kennungen.push_back(k);
  fillKennungen(kennungen);
}

// ---------------------------------------------------------------- Objektkennung eingeben

TFormGetKennungBB::TFormGetKennungBB() : Form("TFormGetKennungBB", "Objektkennung eingeben") {
  add(ControlKind::Label, "lblAG", "Auftraggeber:");
  add(ControlKind::Edit, "EditAG").maxLength = 2;
  add(ControlKind::Label, "lblNummer", "Nummer:");
  add(ControlKind::Edit, "EditNummer");
  auto& upDown = add(ControlKind::SpinEdit, "UpDownNummer");
  upDown.minValue = 0;
  upDown.maxValue = 999;
  // The spin control writes into the separate number field, which is the one that is checked,
  // stored and used in the identifier.
  upDown.onChange = [this] {
    control("EditNummer").text = PadToLength(control("UpDownNummer").text, 3, '0');
  };
  add(ControlKind::Label, "lblKarte", "Blattnummer:");
  add(ControlKind::Edit, "EditKarte");
  add(ControlKind::Label, "lblKennung", "Neue Kennung:");
  add(ControlKind::Edit, "EditKennung");
  add(ControlKind::Button, "btnCalcKennung", "berechnen").onClick = [this] {
    if (CheckInputs()) CalcKennung();
  };
  // This button has no modal result on purpose of the flow: WeiterClick decides whether the form
  // closes, so a refused identifier keeps it open.
  add(ControlKind::Button, "btnOK", "Weiter").onClick = [this] { WeiterClick(); };
  add(ControlKind::Button, "btnAbbruch", "Abbruch").modalResult = ui::mrCancel;
  // The stored inputs are read when the form is shown, replacing whatever the fields held before.
  onShow = [this] { LoadInputs(); };
}

void TFormGetKennungBB::LoadInputs() {
  control("EditAG").text = ReadStringFromProjectFile("BRB", "AG", "");
  control("EditNummer").text = platform::trimText(ReadStringFromProjectFile("BRB", "Nummer", "000"));
  control("EditKarte").text = ReadStringFromProjectFile("BRB", "Kartenblatt", "");
}

void TFormGetKennungBB::StoreInputs() {
  WriteStringToProjectFile("BRB", "AG", control("EditAG").text);
  WriteStringToProjectFile("BRB", "Nummer", control("EditNummer").text);
  WriteStringToProjectFile("BRB", "Kartenblatt", control("EditKarte").text);
}

bool TFormGetKennungBB::CheckInputs() {
  if (characterCount(control("EditAG").text) != 2) {
    ui::showError("Der Auftraggeber muss durch ein 2-stelliges Kürzel bezeichnet werden!");
    return false;
  }
  const std::string nummer = platform::trimText(control("EditNummer").text);
  // The order matters: digits and length are tested first, so std::stoi sees at most nine digits,
  // which fit an int, and cannot throw.
  if (!allDigits(nummer) || nummer.size() > 9 || std::stoi(nummer) >= 1000) {
    ui::showError("Die Nummer muss eine ganze Zahl < 1000 sein!");
    return false;
  }
  // Normalises the number: "0042" is read as 42 and then filled with zeros to three characters
  // again.
  control("EditNummer").text = PadToLength(std::to_string(std::stoi(nummer)), 3, '0');
  const std::string karte = control("EditKarte").text;
  if (characterCount(karte) != 6) {
    ui::showError("Das Kartenblatt muss durch 6 Stellen bezeichnet werden!");
    return false;
  }
  // Four ASCII digits also prove that byte 4 is a character boundary, so the cut for the quadrant
  // below cannot split an umlaut.
  if (!allDigits(karte.substr(0, 4))) {
    ui::showError("Die ersten 4 Stellen des Kartenblattbezeichners müssen eine Zahl ergeben!");
    return false;
  }
  // Lower case is accepted: "3644no" is written back as "3644NO".
  const std::string quadrant = upperAscii(karte.substr(4));
  if (quadrant != "NO" && quadrant != "NW" && quadrant != "SO" && quadrant != "SW") {
    ui::showError("Die letzten beiden Stellen des Kartenblattbezeichners müssen einem Quadranten entsprechen!");
    return false;
  }
  control("EditKarte").text = karte.substr(0, 4) + quadrant;
  return true;
}

// Client code, two-digit year, number, hyphen, map sheet and a four-digit counter. With "AB",
// 2024, "007" and "3644NO" the first proposal is "AB24007-3644NO0001", 18 characters with the
// hyphen at index 7, the form WeiterClick demands. The inputs must have passed CheckInputs, which
// fixes the length of the parts.
void TFormGetKennungBB::CalcKennung() {
  const std::string base = control("EditAG").text + std::to_string(CurrentYear() % 100) +
                           control("EditNummer").text + "-" + control("EditKarte").text;
  std::string candidate;
  // Counts up from 1 and stops at the first identifier the project does not have yet.
  for (int n = 1; n <= 9999; ++n) {
    candidate = base + PadToLength(std::to_string(n), 4, '0');
    if (!MyKennungExists(candidate)) break;
  }
  control("EditKennung").text = candidate;
}

void TFormGetKennungBB::WeiterClick() {
  const std::string typed = platform::trimText(control("EditKennung").text);
  if (typed.empty()) {
    // With an empty field the proposal is computed and accepted in one step. If the inputs fail
    // the check, the form still closes with mrOk and an empty identifier, which GetKennungBB takes
    // as leaving the host's proposal.
    if (CheckInputs()) CalcKennung();
    StoreInputs();
    close(ui::mrOk);
    return;
  }
  const std::u32string chars = cp::toCodePoints(typed);
  // Checks length and hyphen position only; the parts typed by hand are not compared with the
  // input fields.
  if (chars.size() != 18 || chars[7] != U'-') {
    ui::showWarning("Die Syntax der Kennung ist nicht korrekt!\r\nEin neuer Vorschlag wird berechnet.");
    // The form stays open so that the user can see the new proposal before accepting it.
    if (CheckInputs()) CalcKennung();
    return;
  }
  // A proposal can be edited by hand, so it is tested again here.
  if (MyKennungExists(typed)) {
    ui::showError("Die Kennung existiert bereits im Projekt!");
    return;
  }
  control("EditKennung").text = typed;
  StoreInputs();
  close(ui::mrOk);
}

std::string TFormGetKennungBB::kennung() const { return platform::trimText(control("EditKennung").text); }

// ---------------------------------------------------------------- GK-Streifen

TFormGetGKStreifen::TFormGetGKStreifen() : Form("TFormGetGKStreifen", "GK-Streifen ") {
  add(ControlKind::Label, "Label1", "Der Gauß-Krüger-Streifen des aktuellen ");
  add(ControlKind::Label, "Label2", "Projekts konnte nicht automatisch");
  add(ControlKind::Label, "Label3", "ermittelt werden. Bitte geben Sie den");
  add(ControlKind::Label, "Label4", "richtigen Streifen ein.");
  auto& group = add(ControlKind::RadioGroup, "rgGKStreifen", " Gauß-Krüger-Streifen des Projekts ");
  // The order is a rule: GetGKStreifen turns index 0 into strip 2 and index 1 into strip 3.
  group.items = {"Gauß-Krüger 2er Streifen", "Gauß-Krüger 3erStreifen"};
  add(ControlKind::Button, "btnOK", "OK").modalResult = ui::mrOk;
}

// ---------------------------------------------------------------- Transaktion wählen

TFormGetTID::TFormGetTID() : Form("TFormGetTID", "Transaktion wählen") {
  add(ControlKind::Label, "Label1", "Bitte wählen Sie eine Transaktionsnummer");
  add(ControlKind::ListBox, "lbTID");
  add(ControlKind::Button, "btnOK", "OK").modalResult = ui::mrOk;
  add(ControlKind::Button, "btnKeineTID", "Keine TID").modalResult = ui::mrIgnore;
}

void TFormGetTID::setTransactions(const std::vector<TTransactionEntry>& entries) {
  auto& list = control("lbTID");
  list.clearItems();
  for (const auto& e : entries) list.addItem(e.text, e.TID);
  // Preselects the first entry, so OK without a click yields the first transaction; an empty list
  // yields -1.
  list.itemIndex = list.items.empty() ? -1 : 0;
}

int32_t TFormGetTID::selectedTID() const {
  const auto& list = control("lbTID");
  // The TID comes from the item data, so the wording of the entry does not matter here.
  return list.itemIndex < 0 ? -1 : static_cast<int32_t>(list.selectedData());
}

}  // namespace kx::editledger
