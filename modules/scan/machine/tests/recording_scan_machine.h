// A scan machine whose hooks record each call with its arguments ("OnScanEnded(1)")
// and answer scripted results: a hook with results queued under its name
// takes the first of them, else it answers as the base does.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scan_machine_base.h"

namespace scan_machine_test {

// Lets a test script a scan and then check which hooks ran, in what order and with what arguments.
// Each hook goes through Call, which records it; those that return a number then go through
// Answer, which picks the scripted result or the base's.
class RecordingScanMachine : public CScanMachineBase {
 public:
  // The calls, oldest first.
  std::vector<std::string> calls;
  // Results to answer, per hook name, in order.
  std::map<std::string, std::deque<int>> results;
  // Answered by GetScanInputDevice.
  CSIScanInputDevice* inputDevice = nullptr;
  // Runs after each call is recorded (to post events from a hook, ...).
  std::function<void(const std::string& call)> onCall;

  // Only the calls of these hooks, in order.
  std::vector<std::string> CallsOf(std::initializer_list<std::string> hooks) const {
    // Compares the text before the bracket, so "OnScanEnded(1)" and "OnScanEnded(0)" both count as
    // OnScanEnded. The result keeps the order of the recording, not that of the list.
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      const std::string name = c.substr(0, c.find('('));
      for (const std::string& h : hooks) {
        // A hook named twice in the list has its calls copied twice.
        if (name == h) out.push_back(c);
      }
    }
    return out;
  }

  int CheckScanConditions(int prescan) override {
    // The base's version runs even when a scripted result replaces its answer, so whatever it does
    // still happens.
    return Answer(Call("CheckScanConditions", {prescan}), CScanMachineBase::CheckScanConditions(prescan));
  }
  int NextAutoScanPass(int prescan) override {
    return Answer(Call("NextAutoScanPass", {prescan}), CScanMachineBase::NextAutoScanPass(prescan));
  }
  int IsScanWindowOn() override { return Answer(Call("IsScanWindowOn"), CScanMachineBase::IsScanWindowOn()); }
  int IsBatchScanOn() override { return Answer(Call("IsBatchScanOn"), CScanMachineBase::IsBatchScanOn()); }
  int IsPaperSizeFromCard() override {
    return Answer(Call("IsPaperSizeFromCard"), CScanMachineBase::IsPaperSizeFromCard());
  }
  int PrepareBatchFile() override { return Answer(Call("PrepareBatchFile"), CScanMachineBase::PrepareBatchFile()); }
  int SelectCardPaperSize() override {
    return Answer(Call("SelectCardPaperSize"), CScanMachineBase::SelectCardPaperSize());
  }
  // Hooks without a result are recorded only; the base's version is not run.
  void UpdatePaperGuideStatus() override { Call("UpdatePaperGuideStatus"); }
  void ResumeReadThread() override { Call("ResumeReadThread"); }
  CSIScanInputDevice* GetScanInputDevice() override {
    Call("GetScanInputDevice");
    // Comes from the field, so results queued under this name are not used.
    return inputDevice;
  }
  void ViewScannedFile() override { Call("ViewScannedFile"); }
  void OnScanStarting() override { Call("OnScanStarting"); }
  void OnScanEnded(int aborted) override { Call("OnScanEnded", {aborted}); }
  void OnPrescanStarting() override { Call("OnPrescanStarting"); }
  void OnPrescanEnded() override { Call("OnPrescanEnded"); }
  void OnAutoScanStarting() override { Call("OnAutoScanStarting"); }
  void OnAutoScanEnded(int aborted) override { Call("OnAutoScanEnded", {aborted}); }
  void OnBatchScanStarting() override { Call("OnBatchScanStarting"); }
  void OnBatchScanEnded() override { Call("OnBatchScanEnded"); }
  void OnHaltScanStarting() override { Call("OnHaltScanStarting"); }
  void OnWaitingForNextMedia() override { Call("OnWaitingForNextMedia"); }
  void StartAutoScanPass() override { Call("StartAutoScanPass"); }
  void ApplyScanWindow() override { Call("ApplyScanWindow"); }
  void EnableSettings(int settingsPage, int optionPage) override {
    // Both arguments are recorded with a comma and a space between them: "EnableSettings(1, 0)".
    Call("EnableSettings", {settingsPage, optionPage});
  }
  void NotifyStateGroupChanged() override { Call("NotifyStateGroupChanged"); }
  int IsContinuousPrescan() override {
    return Answer(Call("IsContinuousPrescan"), CScanMachineBase::IsContinuousPrescan());
  }
  int IsColorScanMode() override { return Answer(Call("IsColorScanMode"), CScanMachineBase::IsColorScanMode()); }
  int IsGraytoneScanMode() override {
    return Answer(Call("IsGraytoneScanMode"), CScanMachineBase::IsGraytoneScanMode());
  }

 private:
  // Builds the recorded text and returns the bare hook name, which is the key that Answer looks
  // up.
  std::string Call(const std::string& hook, std::initializer_list<int> args = {}) {
    std::string text = hook + "(";
    const char* separator = "";
    for (int a : args) {
      text += separator + std::to_string(a);
      separator = ", ";
    }
    text += ")";
    calls.push_back(text);
    // Runs after the entry is stored, so a test that looks at calls from here finds this one last.
    // It gets the local text and not the stored entry, since a hook set off from here may make the
    // vector grow and move its strings.
    if (onCall) onCall(text);
    return hook;
  }
  // Each scripted result is used once: with 1 and 0 queued under a name, the first call answers 1,
  // the second 0, and later ones the base's value.
  int Answer(const std::string& hook, int base) {
    auto it = results.find(hook);
    if (it == results.end() || it->second.empty()) return base;
    const int result = it->second.front();
    it->second.pop_front();
    return result;
  }
};

}  // namespace scan_machine_test
