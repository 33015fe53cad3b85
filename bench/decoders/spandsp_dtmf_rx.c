/* Decodes 8000 Hz 16-bit mono WAV files with spandsp's DTMF receiver in its default
 * settings and prints one line "file,keys" per file, for quimbel-render score.
 * Build: cc -O2 spandsp_dtmf_rx.c -lspandsp -o spandsp_dtmf_rx */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <spandsp.h>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    FILE* in = fopen(argv[i], "rb");
    if (in == NULL || fseek(in, 44, SEEK_SET) != 0) { /* our WAV header is 44 bytes */
      perror(argv[i]);
      return 1;
    }
    dtmf_rx_state_t* rx = dtmf_rx_init(NULL, NULL, NULL);
    int16_t block[160];
    uint8_t bytes[sizeof block];
    size_t got;
    while ((got = fread(bytes, 2, 160, in)) > 0) {
      for (size_t n = 0; n < got; n++) block[n] = (int16_t)(bytes[2 * n] | (bytes[2 * n + 1] << 8));
      dtmf_rx(rx, block, (int)got);
    }
    /* A tone that ends with the file is reported on the silence after it. */
    memset(block, 0, sizeof block);
    for (int n = 0; n < 10; n++) dtmf_rx(rx, block, 160);
    char keys[256];
    size_t count = dtmf_rx_get(rx, keys, (int)sizeof keys - 1);
    keys[count] = '\0';
    const char* name = strrchr(argv[i], '/');
    printf("%s,%s\n", name ? name + 1 : argv[i], keys);
    dtmf_rx_free(rx);
    fclose(in);
  }
  return 0;
}
