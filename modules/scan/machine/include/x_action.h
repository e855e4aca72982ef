// The actions that a state machine's transitions run, and the environment
// that the actions of one table share.
#pragma once

#include <cstdint>

// What the actions of one table share; each table derives its own.
class CXActionEnvironment {
 public:
  CXActionEnvironment() = default;
  CXActionEnvironment(const CXActionEnvironment&) = delete;
  CXActionEnvironment& operator=(const CXActionEnvironment&) = delete;
  virtual ~CXActionEnvironment();
};

class CXAction {
 public:
  // The name of an action made without one.
  static constexpr const char* kUndefinedName = "*Not Defined*";

  // No environment, named kUndefinedName.
  CXAction();
  // The environment is not owned; the name is a constant text (null gives
  // kUndefinedName).
  CXAction(CXActionEnvironment* environment, const char* name);
  CXAction(const CXAction&) = delete;
  CXAction& operator=(const CXAction&) = delete;
  virtual ~CXAction();

  // Runs the action with the event's parameter; the base does nothing.
  virtual void Execute(intptr_t param);

  CXActionEnvironment* GetEnvironment() const { return m_pEnvironment; }
  const char* GetName() const { return m_pszName; }

 private:
  CXActionEnvironment* m_pEnvironment;
  const char* m_pszName;
};
