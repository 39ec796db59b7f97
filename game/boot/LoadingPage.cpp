#include "game/boot/LoadingPage.h"

void LoadingPage::OnEnable() {
    // With no hints there is nothing to pick; the label keeps what it shows.
    if (HelpText.empty() || !Hint_txt) return;
    int index = random().Range(0, static_cast<int>(HelpText.size()));
    Hint_txt->text = HelpText[static_cast<std::size_t>(index)];
}

SD_REGISTRATION(RegisterLoadingPage) {
    eng::Register<LoadingPage>("LoadingPage")
        .Field("Hint_txt", &LoadingPage::Hint_txt)
        .Field("HelpText", &LoadingPage::HelpText);
}
