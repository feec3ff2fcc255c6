/* The one piece of OpenSSL the game uses, EVP_Digest with SHA-256 (asset
   bundles' hashes), for the web build, on libmd's SHA-256 (built from
   Debian's source by scripts/build-web.sh): OpenSSL itself is far larger
   than a page should download for one hash. */
#ifndef HH_WEB_OPENSSL_EVP_H
#define HH_WEB_OPENSSL_EVP_H
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif
#include <sha2.h>

typedef struct hh_evp_md { int kind; } EVP_MD;
typedef struct hh_evp_engine ENGINE;
#define EVP_MAX_MD_SIZE 64

static inline const EVP_MD* EVP_sha256(void) {
    static const EVP_MD sha256 = {256};
    return &sha256;
}

/* 1 on success, as OpenSSL's; only SHA-256 is known. */
static inline int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
                             const EVP_MD* type, ENGINE* impl) {
    (void)impl;
    if (!type || type->kind != 256) return 0;
    SHA2_CTX ctx;
    SHA256Init(&ctx);
    SHA256Update(&ctx, (const uint8_t*)data, count);
    SHA256Final(md, &ctx);
    if (size) *size = SHA256_DIGEST_LENGTH;
    return 1;
}
#ifdef __cplusplus
}
#endif
#endif
