/* The C interface used from C99: reads a file and walks its entities, as a
 * C tool would. Compiled as C99 with every warning an error. */
#include "gaibu/gaibu_c.h"

#include <stdio.h>

/* Writes "status count kinds…" of the file into out; returns the status. */
int32_t c99_walk(const char *path, char *out, size_t size) {
  gaibu_exchange *exchange = NULL;
  int32_t count = 0, i;
  size_t used = 0;
  int32_t status = gaibu_read(path, &exchange);
  if (exchange == NULL) return status;
  gaibu_entity_count(exchange, &count);
  used += (size_t)snprintf(out, size, "%d %d", (int)status, (int)count);
  for (i = 0; i < count && used < size; ++i) {
    gaibu_entity entity;
    entity.struct_size = sizeof entity;
    if (gaibu_get_entity(exchange, i, &entity) != GAIBU_OK) break;
    used += (size_t)snprintf(out + used, size - used, " %d", (int)entity.kind);
  }
  gaibu_free(exchange);
  return status;
}
