// The action base and the environment base.
#include "x_action.h"

CXActionEnvironment::~CXActionEnvironment() = default;

CXAction::CXAction() : CXAction(nullptr, kUndefinedName) {}

CXAction::CXAction(CXActionEnvironment* environment, const char* name)
    : m_pEnvironment(environment), m_pszName(name ? name : kUndefinedName) {}

CXAction::~CXAction() = default;

void CXAction::Execute(intptr_t /*param*/) {}
