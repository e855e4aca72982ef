/*
 * Gives a paper format its id; a negative one is refused.
 */
#include "paper_format.h"

int CPaperFormat::SetId(int id) {
  if (id < 0) return 0;
  m_id = id;
  return 1;
}
