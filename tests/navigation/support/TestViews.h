/*
 * Supplies the view classes that navigation tests register in their scene. Some add nothing and
 * serve as distinct types, some record the arguments they are given, and some expose flags through
 * which a test decides when a step may go on.
 */
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routines/Routine.h"
#include "navigation/models/IPanelAnimationsHandler.h"
#include "navigation/views/AsyncPopupView.h"
#include "navigation/views/OverlayView.h"
#include "navigation/views/PanelView.h"
#include "navigation/views/PopupView.h"

namespace NavigationTests {

class TestPanel : public BrixelNavigation::PanelView {};

// A panel whose own code reports that it has opened.
class ReportingPanel : public BrixelNavigation::PanelView {
public:
    using PanelView::Open;
    // The base opens first, then OnOpened reports it within the same call. This override alone
    // would hide the other Open overloads, hence the using line.
    void Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) override {
        PanelView::Open(std::move(params));
        OnOpened();
    }
};

// A panel that plays entrance animations until the test finishes them.
class AnimatedPanel : public BrixelNavigation::PanelView,
                      public BrixelNavigation::Models::IPanelAnimationsHandler {
public:
    // Event and flag are independent: setting Finished raises nothing, so a test must invoke the
    // event itself to reach listeners.
    Engine::Event<bool>& AllAnimationsFinished() override { return _finished; }
    bool IsAnimationsFinished() const override { return Finished; }

    bool Finished = false;

private:
    Engine::Event<bool> _finished;
};

class TestPopup : public BrixelNavigation::PopupView {
public:
    void Restore(const std::any& info) override {
        // Recorded before the base call, so the argument is kept whatever the base does with it.
        RestoreArguments.push_back(info);
        PopupView::Restore(info);
    }

    std::vector<std::any> RestoreArguments;
};

class OtherPopup : public BrixelNavigation::PopupView {};

class TestOverlay : public BrixelNavigation::OverlayView {};

// Loads until the test says the content is ready.
class TestAsyncPopup : public BrixelNavigation::AsyncPopupView {
public:
    bool CheckRequiredConditions(
        const std::shared_ptr<BrixelNavigation::Models::AsyncPopupParams>& params) override {
        ConditionArguments.push_back(params);
        return ConditionsHold;
    }
    Engine::Routine InitializeContent() override;

    bool ConditionsHold = true;
    // InitializeContent waits for this to turn true, so the popup keeps loading until a test sets
    // it.
    bool ContentReady = false;
    std::vector<std::shared_ptr<BrixelNavigation::Models::AsyncPopupParams>> ConditionArguments;
};

}  // namespace NavigationTests
