#pragma once
namespace az::ui {
class MainWindow;

// The register imports of the "Dosya" menu and their loose actions
// (NetcadOku, TeskadOku, Teskad_oku2, ArcOku, CagdasOku, "Ormesan Verisini Oku").
void registerRegisterImports(MainWindow &w);

} // namespace az::ui
