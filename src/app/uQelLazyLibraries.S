// This file contains the entry points of the libraries the program loads at
// their first use (see uQelLazyLibraries.h): for each function one entry that
// jumps through its slot.  A slot first holds the function's resolver, which
// saves the argument registers, has QelLazyResolve load the library and look
// the function up (the slot then holds the function itself), puts the
// registers back and jumps to the function as if it had been called.
// x86-64 System V: the arguments in rdi, rsi, rdx, rcx, r8, r9 and
// xmm0-xmm7, rax the number of vector registers of a variadic call; r11 is
// free at a call.
    .section .note.GNU-stack, "", @progbits

    .text
    .p2align 4
    .type qel_lazy_common, @function
qel_lazy_common:            // r11: the function's descriptor
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $136, %rsp         // the vector registers; the stack 16-aligned
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r11, %rdi
    call QelLazyResolve@PLT
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp *%r11
    .size qel_lazy_common, . - qel_lazy_common

// A library's file name.
    .macro QEL_LAZY_LIBRARY key, file
    .section .rodata.qel_lazy, "a"
qel_lazy_library_\key:
    .asciz "\file"
    .endm

// One function of a library: its entry, its resolver, its slot and its
// descriptor (slot, library, name; TQelLazySymbol).
    .macro QEL_LAZY_FUNCTION key, name
    .text
    .p2align 4
    .globl \name
    .type \name, @function
\name:
    jmp *qel_lazy_slot_\name(%rip)
    .size \name, . - \name
qel_lazy_resolver_\name:
    leaq qel_lazy_symbol_\name(%rip), %r11
    jmp qel_lazy_common
    .section .data.qel_lazy, "aw"
    .p2align 3
qel_lazy_slot_\name:
    .quad qel_lazy_resolver_\name
    .section .data.rel.ro.qel_lazy, "aw"
    .p2align 3
qel_lazy_symbol_\name:
    .quad qel_lazy_slot_\name
    .quad qel_lazy_library_\key
    .quad qel_lazy_name_\name
    .section .rodata.qel_lazy, "a"
qel_lazy_name_\name:
    .asciz "\name"
    .endm


    QEL_LAZY_LIBRARY curl, libcurl.so.4
    QEL_LAZY_FUNCTION curl, curl_easy_cleanup
    QEL_LAZY_FUNCTION curl, curl_easy_getinfo
    QEL_LAZY_FUNCTION curl, curl_easy_init
    QEL_LAZY_FUNCTION curl, curl_easy_perform
    QEL_LAZY_FUNCTION curl, curl_easy_reset
    QEL_LAZY_FUNCTION curl, curl_easy_setopt
    QEL_LAZY_FUNCTION curl, curl_easy_strerror
    QEL_LAZY_FUNCTION curl, curl_global_init
    QEL_LAZY_FUNCTION curl, curl_multi_add_handle
    QEL_LAZY_FUNCTION curl, curl_multi_cleanup
    QEL_LAZY_FUNCTION curl, curl_multi_info_read
    QEL_LAZY_FUNCTION curl, curl_multi_init
    QEL_LAZY_FUNCTION curl, curl_multi_perform
    QEL_LAZY_FUNCTION curl, curl_multi_poll
    QEL_LAZY_FUNCTION curl, curl_multi_remove_handle
    QEL_LAZY_FUNCTION curl, curl_slist_append
    QEL_LAZY_FUNCTION curl, curl_slist_free_all

    QEL_LAZY_LIBRARY pq, libpq.so.5
    QEL_LAZY_FUNCTION pq, PQcancel
    QEL_LAZY_FUNCTION pq, PQfreeCancel
    QEL_LAZY_FUNCTION pq, PQgetCancel

    QEL_LAZY_LIBRARY ldap, libldap-2.5.so.0
    QEL_LAZY_FUNCTION ldap, ldap_control_find
    QEL_LAZY_FUNCTION ldap, ldap_control_free
    QEL_LAZY_FUNCTION ldap, ldap_controls_free
    QEL_LAZY_FUNCTION ldap, ldap_create_page_control
    QEL_LAZY_FUNCTION ldap, ldap_err2string
    QEL_LAZY_FUNCTION ldap, ldap_first_attribute
    QEL_LAZY_FUNCTION ldap, ldap_first_entry
    QEL_LAZY_FUNCTION ldap, ldap_get_dn
    QEL_LAZY_FUNCTION ldap, ldap_get_values_len
    QEL_LAZY_FUNCTION ldap, ldap_initialize
    QEL_LAZY_FUNCTION ldap, ldap_memfree
    QEL_LAZY_FUNCTION ldap, ldap_msgfree
    QEL_LAZY_FUNCTION ldap, ldap_next_attribute
    QEL_LAZY_FUNCTION ldap, ldap_next_entry
    QEL_LAZY_FUNCTION ldap, ldap_parse_pageresponse_control
    QEL_LAZY_FUNCTION ldap, ldap_parse_result
    QEL_LAZY_FUNCTION ldap, ldap_sasl_bind_s
    QEL_LAZY_FUNCTION ldap, ldap_sasl_interactive_bind_s
    QEL_LAZY_FUNCTION ldap, ldap_search_ext_s
    QEL_LAZY_FUNCTION ldap, ldap_set_option
    QEL_LAZY_FUNCTION ldap, ldap_start_tls_s
    QEL_LAZY_FUNCTION ldap, ldap_unbind_ext_s
    QEL_LAZY_FUNCTION ldap, ldap_value_free_len

    QEL_LAZY_LIBRARY lber, liblber-2.5.so.0
    QEL_LAZY_FUNCTION lber, ber_bvdup
    QEL_LAZY_FUNCTION lber, ber_bvfree
    QEL_LAZY_FUNCTION lber, ber_free
    QEL_LAZY_FUNCTION lber, ber_memfree

    QEL_LAZY_LIBRARY ssh, libssh.so.4
    QEL_LAZY_FUNCTION ssh, sftp_attributes_free
    QEL_LAZY_FUNCTION ssh, sftp_close
    QEL_LAZY_FUNCTION ssh, sftp_closedir
    QEL_LAZY_FUNCTION ssh, sftp_dir_eof
    QEL_LAZY_FUNCTION ssh, sftp_free
    QEL_LAZY_FUNCTION ssh, sftp_fstat
    QEL_LAZY_FUNCTION ssh, sftp_init
    QEL_LAZY_FUNCTION ssh, sftp_mkdir
    QEL_LAZY_FUNCTION ssh, sftp_new
    QEL_LAZY_FUNCTION ssh, sftp_open
    QEL_LAZY_FUNCTION ssh, sftp_opendir
    QEL_LAZY_FUNCTION ssh, sftp_read
    QEL_LAZY_FUNCTION ssh, sftp_readdir
    QEL_LAZY_FUNCTION ssh, sftp_rename
    QEL_LAZY_FUNCTION ssh, sftp_rmdir
    QEL_LAZY_FUNCTION ssh, sftp_stat
    QEL_LAZY_FUNCTION ssh, sftp_unlink
    QEL_LAZY_FUNCTION ssh, sftp_write
    QEL_LAZY_FUNCTION ssh, ssh_clean_pubkey_hash
    QEL_LAZY_FUNCTION ssh, ssh_connect
    QEL_LAZY_FUNCTION ssh, ssh_disconnect
    QEL_LAZY_FUNCTION ssh, ssh_free
    QEL_LAZY_FUNCTION ssh, ssh_get_error
    QEL_LAZY_FUNCTION ssh, ssh_get_hexa
    QEL_LAZY_FUNCTION ssh, ssh_get_publickey_hash
    QEL_LAZY_FUNCTION ssh, ssh_get_server_publickey
    QEL_LAZY_FUNCTION ssh, ssh_is_connected
    QEL_LAZY_FUNCTION ssh, ssh_key_free
    QEL_LAZY_FUNCTION ssh, ssh_key_type
    QEL_LAZY_FUNCTION ssh, ssh_key_type_to_char
    QEL_LAZY_FUNCTION ssh, ssh_new
    QEL_LAZY_FUNCTION ssh, ssh_options_set
    QEL_LAZY_FUNCTION ssh, ssh_pki_export_pubkey_base64
    QEL_LAZY_FUNCTION ssh, ssh_pki_import_privkey_file
    QEL_LAZY_FUNCTION ssh, ssh_session_export_known_hosts_entry
    QEL_LAZY_FUNCTION ssh, ssh_session_is_known_server
    QEL_LAZY_FUNCTION ssh, ssh_string_free_char
    QEL_LAZY_FUNCTION ssh, ssh_userauth_password
    QEL_LAZY_FUNCTION ssh, ssh_userauth_publickey

    QEL_LAZY_LIBRARY zint, libzint.so.2.11
    QEL_LAZY_FUNCTION zint, ZBarcode_Buffer_Vector
    QEL_LAZY_FUNCTION zint, ZBarcode_Create
    QEL_LAZY_FUNCTION zint, ZBarcode_Delete
    QEL_LAZY_FUNCTION zint, ZBarcode_Encode
    QEL_LAZY_FUNCTION zint, ZBarcode_ValidID

    QEL_LAZY_LIBRARY xlsxwriter, libxlsxwriter.so.4
    QEL_LAZY_FUNCTION xlsxwriter, format_set_align
    QEL_LAZY_FUNCTION xlsxwriter, format_set_bg_color
    QEL_LAZY_FUNCTION xlsxwriter, format_set_bold
    QEL_LAZY_FUNCTION xlsxwriter, format_set_bottom
    QEL_LAZY_FUNCTION xlsxwriter, format_set_font_color
    QEL_LAZY_FUNCTION xlsxwriter, format_set_font_strikeout
    QEL_LAZY_FUNCTION xlsxwriter, format_set_italic
    QEL_LAZY_FUNCTION xlsxwriter, format_set_left
    QEL_LAZY_FUNCTION xlsxwriter, format_set_num_format
    QEL_LAZY_FUNCTION xlsxwriter, format_set_right
    QEL_LAZY_FUNCTION xlsxwriter, format_set_top
    QEL_LAZY_FUNCTION xlsxwriter, format_set_underline
    QEL_LAZY_FUNCTION xlsxwriter, lxw_strerror
    QEL_LAZY_FUNCTION xlsxwriter, workbook_add_format
    QEL_LAZY_FUNCTION xlsxwriter, workbook_add_worksheet
    QEL_LAZY_FUNCTION xlsxwriter, workbook_close
    QEL_LAZY_FUNCTION xlsxwriter, workbook_new
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_freeze_panes
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_merge_range
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_set_column_pixels
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_set_row
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_write_blank
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_write_formula
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_write_number
    QEL_LAZY_FUNCTION xlsxwriter, worksheet_write_string

    QEL_LAZY_LIBRARY minizip, libminizip.so.1
    QEL_LAZY_FUNCTION minizip, unzClose
    QEL_LAZY_FUNCTION minizip, unzCloseCurrentFile
    QEL_LAZY_FUNCTION minizip, unzGetCurrentFileInfo64
    QEL_LAZY_FUNCTION minizip, unzLocateFile
    QEL_LAZY_FUNCTION minizip, unzOpen64
    QEL_LAZY_FUNCTION minizip, unzOpenCurrentFile
    QEL_LAZY_FUNCTION minizip, unzReadCurrentFile
    QEL_LAZY_FUNCTION minizip, zipClose
    QEL_LAZY_FUNCTION minizip, zipCloseFileInZip
    QEL_LAZY_FUNCTION minizip, zipCloseFileInZipRaw64
    QEL_LAZY_FUNCTION minizip, zipOpen64
    QEL_LAZY_FUNCTION minizip, zipOpenNewFileInZip4_64
    QEL_LAZY_FUNCTION minizip, zipWriteInFileInZip

    QEL_LAZY_LIBRARY crypto, libcrypto.so.3
    QEL_LAZY_FUNCTION crypto, EVP_Digest
    QEL_LAZY_FUNCTION crypto, EVP_sha512_224
    QEL_LAZY_FUNCTION crypto, EVP_sha512_256

    QEL_LAZY_LIBRARY sqlite3, libsqlite3.so.0
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_blob
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_double
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_int
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_int64
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_null
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_parameter_count
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_parameter_name
    QEL_LAZY_FUNCTION sqlite3, sqlite3_bind_text16
    QEL_LAZY_FUNCTION sqlite3, sqlite3_busy_timeout
    QEL_LAZY_FUNCTION sqlite3, sqlite3_changes
    QEL_LAZY_FUNCTION sqlite3, sqlite3_close
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_blob
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_bytes
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_count
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_decltype
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_double
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_int
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_int64
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_name
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_table_name
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_text
    QEL_LAZY_FUNCTION sqlite3, sqlite3_column_type
    QEL_LAZY_FUNCTION sqlite3, sqlite3_config
    QEL_LAZY_FUNCTION sqlite3, sqlite3_errmsg
    QEL_LAZY_FUNCTION sqlite3, sqlite3_errstr
    QEL_LAZY_FUNCTION sqlite3, sqlite3_extended_result_codes
    QEL_LAZY_FUNCTION sqlite3, sqlite3_finalize
    QEL_LAZY_FUNCTION sqlite3, sqlite3_interrupt
    QEL_LAZY_FUNCTION sqlite3, sqlite3_last_insert_rowid
    QEL_LAZY_FUNCTION sqlite3, sqlite3_open_v2
    QEL_LAZY_FUNCTION sqlite3, sqlite3_prepare_v2
    QEL_LAZY_FUNCTION sqlite3, sqlite3_reset
    QEL_LAZY_FUNCTION sqlite3, sqlite3_step
    QEL_LAZY_FUNCTION sqlite3, sqlite3_stmt_readonly
    QEL_LAZY_FUNCTION sqlite3, sqlite3_total_changes64
