import dlpvalidate

print(dlpvalidate.validate(105, "2020-02-29"))  # str: encoded as UTF-8
print(dlpvalidate.validate(105, b"2019-02-29"))  # bytes: judged on a copy
print(dlpvalidate.validate(999, "anything"))  # no validator: accepted

# A bytearray is passed in place, so the changes that codes 123 and 125 make
# to the candidate reach the caller.
candidate = bytearray(b"ab12343")
print(dlpvalidate.validate(125, candidate), candidate)

# Code 123 reads the name list shipped inside the package, unless
# set_names_dir() has named another directory first.
print(dlpvalidate.validate(123, "José García"))
dlpvalidate.free_names()  # the lists' memory back: code 123 rejects from now on
