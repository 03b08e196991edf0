// UI tests: a main heap and a disc folder, a fresh type registry and string table, a UI
// system, and small probe element types that log what happens to them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "tests/engine/core/discfixture.h"
#include "ui/framework/uicontrols.h"
#include "ui/framework/uiobject.h"
#include "ui/framework/uiscreen.h"
#include "ui/framework/uisystem.h"

inline std::vector<std::string>& UITestLog() {
    static std::vector<std::string> log;
    return log;
}

inline std::string UITestName(const UIObject* o) {
    return o && o->id ? o->id : "?";
}

// A container that logs its life and the messages it gets.
class UIProbe : public UIContainer {
  public:
    static UIObjectDescriptor descriptor;
    void Init() override {
        UITestLog().push_back("Init");
        UIContainer::Init();
    }
    bool LoadLine(UIDataLine* line) override {
        UITestLog().push_back(std::string("line ") + line->GetFieldName());
        return UIContainer::LoadLine(line);
    }
    void LoadDone() override { UITestLog().push_back("LoadDone " + UITestName(this)); }
    // Logged after the container has passed the message on.
    int Message(UIMessage* m) override {
        int r = UIContainer::Message(m);
        UITestLog().push_back(UITestName(this) + " msg " + std::to_string(m->id));
        return r;
    }
};

// An element that cannot own children.
class UILeaf : public UIObject {
  public:
    static UIObjectDescriptor descriptor;
    void Draw(RenderContext*) override {}
    void LoadResources() override {}
    void FreeResources() override {}
    int Message(UIMessage* m) override {
        UITestLog().push_back(UITestName(this) + " msg " + std::to_string(m->id));
        return UIObject::Message(m);
    }
};

// A screen that logs its enter, exit and updates.
class UIProbeScreen : public UIScreen {
  public:
    static UIObjectDescriptor descriptor;
    void OnEnter() override {
        UITestLog().push_back("enter " + UITestName(this));
        UIScreen::OnEnter();
    }
    void OnExit() override {
        UITestLog().push_back("exit " + UITestName(this));
        UIScreen::OnExit();
    }
    void Update() override {
        UITestLog().push_back("update " + UITestName(this));
        UIScreen::Update();
    }
    void Draw(RenderContext* c) override {
        UITestLog().push_back("draw " + UITestName(this));
        UIScreen::Draw(c);
    }
};

// Parses layout text and reads it into an element, as Load does with a file.
inline void UITest_LoadText(UIObject* into, const std::string& text) {
    OrnIni ini{};
    OrnHeap::ActivateTempMemOverride();
    ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
    OrnHeap::DeactivateTempMemOverride();
    into->LoadParsed(&ini);
    ini.Deinit();
}

class UITest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        UIObjectDescriptor::list = nullptr;
        menuStrings = StringTable{0, StringTable::kCapacity, nullptr};
        UITestLog().clear();
        system = static_cast<UISystem*>(UISystem::descriptor.Create());
        ASSERT_NE(system, nullptr);
        system->Init();
        UIObjectDescriptor::Register(&UIProbe::descriptor);
        UIObjectDescriptor::Register(&UILeaf::descriptor);
        UIObjectDescriptor::Register(&UIProbeScreen::descriptor);
    }
    void TearDown() override {
        if (system) {
            system->Deinit();
            UIObject::FreeMemory(system);
        }
        DiscTest::TearDown();
    }
    static void LoadText(UIObject* into, const std::string& text) { UITest_LoadText(into, text); }
    // Layout files in the disc's archive.
    void WriteLayouts(const std::vector<ZfaTestFile>& files) {
        WriteArchive("Data_GC.zfa", files);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    }
    UIObject* Child(UIObject* parent, const char* name) {
        return static_cast<UIContainer*>(parent)->FindChild(name);
    }
    // Presses or releases a front-end logical button for the next update.
    static void SetButton(int button, float value) {
        UIInput()->previous[button] = UIInput()->current[button];
        UIInput()->current[button] = value;
    }

    UISystem* system = nullptr;
};
